// Names for parametrised test cases, made from what each case is.
#ifndef MORVEX_TESTS_SUPPORT_TEST_NAME_H
#define MORVEX_TESTS_SUPPORT_TEST_NAME_H

#include <string>

namespace morvex_test {

// A test name from a description: letters and digits kept, every other run
// of characters one underscore ("BoxIn p = 0.7" -> "BoxIn_p_0_7").
inline std::string TestName(const std::string& what)
{
    std::string name;
    for (char c : what) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep) name += c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

}  // namespace morvex_test

#endif
