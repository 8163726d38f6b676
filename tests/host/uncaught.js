// Line 2 calls a member whose failure the script does not catch.
ZELVO.ADD_PRINT_RECTA("abc", 1, 2, 3, 4, 5, 6);
