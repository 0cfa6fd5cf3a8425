; Record boundaries: ORG with no bytes waiting, ORG with bytes waiting, the byte at #FFFF.
              ORG  #0100
              ORG  #0200 ; nothing waiting: no record
              LD   A,#05
              LD   HL,#1234
              ORG  #0300 ; 5 bytes waiting
              NOP
              ORG  #FFFE
              LD   HL,#2211 ; its last byte lands at #0000
              NOP
