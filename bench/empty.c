/* The floor: a process that starts and exits, and does nothing else. */
int main(void) { return 0; }
