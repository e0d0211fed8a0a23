; Counts timer ticks in its own INT 1Ch handler while it waits with HLT,
; shows the count and the BIOS tick count on the screen and ends after the
; number of ticks given as the first byte of its command tail ('0'..'9' times 4).
        org 100h
        mov ax, 351Ch           ; keep the old handler
        int 21h
        mov [old1c], bx
        mov [old1c+2], es
        mov dx, tick
        mov ax, 251Ch
        int 21h
        mov al, [82h]           ; first character of the tail
        sub al, '0'
        mov bl, 4
        mul bl
        mov [limit], ax
        sti
idle:   hlt
        mov ax, [count]
        cmp ax, [limit]
        jb idle
        push ds                 ; restore the vector
        lds dx, [old1c]
        mov ax, 251Ch
        int 21h
        pop ds
        mov ax, 0B800h
        mov es, ax
        mov ax, [count]
        mov [es:0], al
        mov ax, 40h
        mov es, ax
        mov ax, [es:6Ch]
        mov bx, 0B800h
        mov es, bx
        mov [es:2], al
        mov ax, 4C00h
        int 21h
tick:   inc word [cs:count]
        iret
count   dw 0
limit   dw 0
old1c   dd 0
