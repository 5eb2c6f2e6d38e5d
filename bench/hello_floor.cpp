// What every command's start is measured against: a C++ program that prints one line.
#include <iostream>

int main() { std::cout << "hello, world\n"; }
