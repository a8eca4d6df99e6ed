10 GOTO 20
20 GOTO 10
start: GOTO start
END
