#pragma once
// The numbers that name the cube, tabular and Integration Services tool
// programs of a product version.

#include <string>

// "2012" 11 ... "2019" 15; 0 for any other text.
int GetMsasToolVersion(const std::string& version);
// "SSIS 2005" 9 ... "SSIS 2019" 15, exact case; 0 for any other text.
int GetSsisToolVersion(const std::string& version);
