A=-5
PORT.16 = 1
&HFFFFFFFF
"open string
x: y: z:
