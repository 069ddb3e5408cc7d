/* The floor of a static C library: a program that starts and exits. */
int main(void) { return 0; }
