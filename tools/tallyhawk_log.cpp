#include "log_tool.h"

#include <iostream>
#include <string_view>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    // Progress lines are rewritten in place only where someone watches them.
    return th::log_tool::Run(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
