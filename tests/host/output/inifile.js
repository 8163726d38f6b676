console.log(ZELVO.GET_PRINT_INIFFNAME("stored"));
