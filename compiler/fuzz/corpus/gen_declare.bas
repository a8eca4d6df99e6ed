DIM A AS BYTE, B AS INTEGER,
선언 가 는 바이트, 나 는 정수
상수 다 = 300
CONST K = 1
CONST H = &HFF
CONST O = &O17
CONST BB = &B101
A = K + H + O + BB + 다
나 = 가
