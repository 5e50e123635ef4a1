// The start-up floor: a process that does nothing, built like velto.
int main() { return 0; }
