// A program that does nothing and succeeds, as POSIX true does.
int main() { return 0; }
