; Starts the game port's axis timers and then only halts: the timers never
; run out, so nothing but the timer interrupt wakes it (twice, then it ends).
        org 100h
        mov dx, 201h
        out dx, al
        sti
        hlt
        hlt
        mov ax, 4C00h
        int 21h
