// Prints what the process service reports of this process: each argument on a
// line of its own between brackets, then the executable path.
#include "platform/Process.h"

#include <iostream>

int main()
{
    for (const std::string& argument : platform::defaultProcess().arguments())
        std::cout << "[" << argument << "]\n";
    std::cout << platform::defaultProcess().executablePath() << "\n";
}
