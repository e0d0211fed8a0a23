; Halts with interrupts disabled; only a later STI (never) would wake it.
        org 100h
        cli
        hlt
        mov ax, 4C01h
        int 21h
