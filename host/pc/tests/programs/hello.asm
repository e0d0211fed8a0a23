; Writes a line to standard output and a file, then ends with errorlevel 3.
        org 100h
        mov dx, msg
        mov ah, 9
        int 21h
        mov dx, name
        xor cx, cx
        mov ah, 3Ch
        int 21h
        jc fail
        mov bx, ax
        mov dx, text
        mov cx, textlen
        mov ah, 40h
        int 21h
        mov ah, 3Eh
        int 21h
        mov ax, 4C03h
        int 21h
fail:   mov ax, 4C01h
        int 21h
msg     db 'Hello from DOS', 13, 10, '$'
name    db 'HELLO.TXT', 0
text    db 'written'
textlen equ $ - text
