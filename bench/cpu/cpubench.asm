; CPUBENCH.COM - a CPU-bound 8086 workload for measuring the interpreter:
; table lookups, read-modify-write of memory, byte and word arithmetic,
; shifts, multiplies, compares and branches, calls, pushes and pops, in
; the proportions of a game engine's inner loops. About 250 million
; instructions, then exits with the low byte of a checksum, so that two PCs
; can be seen to have done the same work.

bits 16
cpu 8086
org 0x100

%ifndef OUTER
OUTER equ 800
%endif
INNER equ 10000

start:
        mov bp, OUTER
        xor bx, bx
        xor dx, dx
outer:  mov cx, INNER
inner:  mov si, cx
        and si, 0x00FF
        mov al, [table + si]
        add bl, al
        adc bh, 0
        mov di, si
        shl di, 1
        mov ax, [words + di]
        xor ax, bx
        mov [words + di], ax
        cmp al, 0x80
        jb .low
        inc word [hits]
.low:   push cx
        call mix
        pop cx
        test dl, 1
        jz .even
        add dx, bx
        jmp .next
.even:  sub dx, ax
.next:  mov [table + si], dl
        loop inner
        dec bp
        jnz outer
        mov al, [hits]
        add al, dl
        mov ah, 0x4C
        int 0x21

; Scrambles DX with AX and BX.
mix:    push ax
        mov cl, 3
        rol dx, cl
        mul bx
        xor dx, ax
        sar ax, 1
        add dx, ax
        pop ax
        ret

hits:   dw 0
table:  times 256 db 0x5A
words:  times 256 dw 0x1234
