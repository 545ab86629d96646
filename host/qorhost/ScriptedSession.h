// A short scripted session with the module, for machines without a display:
// add lines, look at the overview, switch declarant, close; screenshots of
// each page for both declarants go into `folder`, and the end totals are
// printed.
#pragma once

#include <QString>

class HostWindow;

int runScriptedSession(HostWindow& host, const QString& folder);
