; An indexed operand alone must be the whole operand: text outside its parentheses is error 17.
              INC  (IX+1)
              DEC  (IX+1)+5
              SRL  X(IY+2)Y
              INC  A(IX+1)
              RLC  (IY-2)
