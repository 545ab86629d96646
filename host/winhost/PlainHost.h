// The session of a host without Qt's application object (see PlainHost.cpp).
#pragma once

#include <string>

// Returns 0 when every check passed.
int runPlainHost(const std::wstring& modulePath);
