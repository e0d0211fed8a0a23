; Counts timer ticks in its own INT 1Ch handler while it sleeps through the
; host service (INT A5h AH=3, a second at a time); ends after as many ticks
; as the first character of its command tail times 4, showing the count and
; the number of sleeps on the screen.
        org 100h
        mov ax, 351Ch
        int 21h
        mov [old1c], bx
        mov [old1c+2], es
        mov dx, tick
        mov ax, 251Ch
        int 21h
        mov al, [82h]
        sub al, '0'
        mov bl, 4
        mul bl
        mov [limit], ax
        sti
again:  mov ax, 0300h
        mov cx, 1515h
        mov dx, 1000
        int 0A5h
        inc word [sleeps]
        mov ax, [count]
        cmp ax, [limit]
        jb again
        push ds
        lds dx, [old1c]
        mov ax, 251Ch
        int 21h
        pop ds
        mov ax, 0B800h
        mov es, ax
        mov ax, [count]
        mov [es:0], ax
        mov ax, [sleeps]
        mov [es:2], ax
        mov ax, 4C00h
        int 21h
tick:   inc word [cs:count]
        iret
count   dw 0
sleeps  dw 0
limit   dw 0
old1c   dd 0
