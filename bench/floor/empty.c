/* The absolute start-up reference: an empty C program, built with gcc -O2
   and linked against the C library alone. */
int main(void) { return 0; }
