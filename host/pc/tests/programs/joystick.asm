; Measures the game port's X axis: triggers the one-shots and counts reads
; until bit 0 clears; the count goes to the screen as a word at B800:0000.
        org 100h
        mov dx, 201h
        out dx, al
        xor cx, cx
count:  in al, dx
        test al, 1
        jz done
        inc cx
        jmp count
done:   mov ax, 0B800h
        mov es, ax
        mov [es:0], cx
        mov ax, 4C00h
        int 21h
