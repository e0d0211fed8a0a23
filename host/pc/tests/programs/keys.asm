; Echoes every key it reads with INT 16h AH=00h to the screen (character,
; then scan code, two cells a key) until Escape.
        org 100h
        mov ax, 0B800h
        mov es, ax
        xor di, di
next:   mov ah, 0
        int 16h
        mov [es:di], al
        mov [es:di+2], ah
        add di, 4
        cmp al, 27
        jne next
        mov ax, 4C00h
        int 21h
