; Counts timer ticks in its own INT 1Ch handler while it sleeps through the
; host service (INT A5h AH=3, a second at a time); ends after as many ticks
; as the first character of its command tail times 4, showing the count and
; the number of sleeps on the screen.
%include "tickhook.inc"
        org 100h
        TICKHOOK_INSTALL
        LIMIT_FROM_TAIL
        sti
again:  mov ax, 0300h
        mov cx, 1515h
        mov dx, 1000
        int 0A5h
        inc word [sleeps]
        mov ax, [count]
        cmp ax, [limit]
        jb again
        TICKHOOK_RESTORE
        mov ax, 0B800h
        mov es, ax
        mov ax, [count]
        mov [es:0], ax
        mov ax, [sleeps]
        mov [es:2], ax
        mov ax, 4C00h
        int 21h
sleeps  dw 0
limit   dw 0
        TICKHOOK_DATA
