|SLD.data.version|1
||K|KEYWORDS|WPMEM,LOGPOINT,ASSERTION
emit_debug_map.asm|1||0|-1|-1|Z|pages.size:65536,pages.count:32,slots.count:1,slots.adr:0
emit_debug_map.asm|4||0|-1|16384|L|,SCREEN,,+equ
emit_debug_map.asm|6||0|0|32768|L|,START,,
emit_debug_map.asm|6||0|0|32768|T|
emit_debug_map.asm|6||0|0|32768|K|; WPMEM #4000,2
emit_debug_map.asm|7||0|0|32771|L|,START,LOOP,
emit_debug_map.asm|7||0|0|32771|T|
emit_debug_map.asm|8||0|0|32772|T|
emit_debug_map.asm|8||0|0|32772|K|;LOGPOINT [loop] HL=${HL}
emit_debug_map/sub.asm|1||0|0|32774|L|,CLEAR,,
emit_debug_map/sub.asm|1||0|0|32774|T|
emit_debug_map/sub.asm|2||0|-1|5|L|,CLEAR,N,+equ
emit_debug_map/sub.asm|3||0|0|32775|T|
emit_debug_map.asm|10||0|0|32776|L|,TEXT,,
emit_debug_map.asm|10||0|0|32776|T|
emit_debug_map.asm|11||0|0|32790|T|
emit_debug_map.asm|12||0|0|32793|K|; ASSERTION A==0
emit_debug_map.asm|13||0|0|32793|T|
