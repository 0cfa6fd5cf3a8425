; What the reader delivers is what the listing shows: tabs expanded, a
; line feed alone ending a line as CR LF does, a line cut after 255 bytes.
TAB	LD	A,1	; tabs at columns 15, 20 and 35
	NOP
; a comment ended by a line feed alone
; and one ended by CR LF
              NOP   ; xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxCUT HERE
              HALT
