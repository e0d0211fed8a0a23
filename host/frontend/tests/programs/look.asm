; Paints "AB" yellow on blue in the top-left cells, then changes the look of
; the display as the first character of its command tail asks, through the
; video BIOS, and ends:
;   F  its own 8-line glyphs (shown line-doubled, 16 lines), and colour 1
;      (the blue) turned red
;   P  colour 1 turned green, the glyphs left as they are
; Glyph c, row r of its own font is (c + 11h * r) mod 256.
        org 100h
        mov ax, 0B800h
        mov es, ax
        mov word [es:0], 1E41h
        mov word [es:2], 1E42h
        push cs
        pop es
        cmp byte [82h], 'F'
        jne colour
        mov ax, 1110h           ; load 256 glyphs of 8 lines from ES:BP
        mov bx, 0800h
        mov cx, 256
        xor dx, dx
        mov bp, glyphs
        int 10h
        mov dh, 63              ; colour table entry 1 (DH red, CH green, CL blue)
        xor cx, cx
        jmp set_colour
colour: mov dh, 0
        mov cx, 2A00h
set_colour:
        mov ax, 1010h
        mov bx, 1
        int 10h
        mov ax, 4C00h
        int 21h

glyphs:
%assign c 0
%rep 256
  %assign r 0
  %rep 8
        db (c + 11h * r) % 256
    %assign r r + 1
  %endrep
  %assign c c + 1
%endrep
