' nothing but a comment

