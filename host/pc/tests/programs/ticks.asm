; Counts timer ticks in its own INT 1Ch handler while it waits with HLT,
; shows the count and the BIOS tick count on the screen and ends after the
; number of ticks given as the first byte of its command tail ('0'..'9' times 4).
%include "tickhook.inc"
        org 100h
        TICKHOOK_INSTALL
        LIMIT_FROM_TAIL
        sti
idle:   hlt
        mov ax, [count]
        cmp ax, [limit]
        jb idle
        TICKHOOK_RESTORE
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
limit   dw 0
        TICKHOOK_DATA
