; What the reader delivers is what the listing shows: tabs expanded, a line feed without a
; carriage return kept inside the line, a line cut after 255 bytes.
TAB	LD	A,1	; tabs at columns 15, 20 and 35
	NOP
; a comment
with a bare line feed
              NOP   ; xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxCUT HERE
              HALT
