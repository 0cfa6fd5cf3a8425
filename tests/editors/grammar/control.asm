; SYNTAX TEST "source.brismore" "control lines: a star in column 1"
*A+
; <- meta.control.brismore punctuation.definition.control.brismore
;^ keyword.control.command.brismore
; ^ keyword.operator.switch.brismore
*C- ; end of the counted block
;   ^ comment.line.semicolon.brismore punctuation.definition.comment.brismore
*T+
;^ keyword.control.command.brismore
*E
;^ keyword.control.command.brismore
*H Start of the main loop ; all of it is the heading
;^ keyword.control.command.brismore
;  ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ markup.heading.brismore
;                         ^ - comment
*X
; <-- invalid.illegal.control.brismore
*A
; <-- invalid.illegal.control.brismore
*HNo blank after H
; <------------------ invalid.illegal.control.brismore
*D+X
;  ^ invalid.illegal.misplaced.brismore
*D+;x
;  ^^ invalid.illegal.misplaced.brismore
