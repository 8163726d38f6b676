// Line 2 calls a member whose failure the script does not catch.
ZELVO.PRINT_DESIGN();
