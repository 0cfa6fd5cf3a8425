"""Source lines in Brismore's columns, for the tests that write sources."""


def line(label="", mnemonic="", operand="", comment=""):
    """A source line in the columns: label 1-13, mnemonic 15, operand 20, comment after a blank."""
    text = label
    if mnemonic or operand:
        text = text.ljust(14) + mnemonic
    if operand:
        text = text.ljust(19) + operand
    if comment:
        text += " " + comment
    return text
