// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the program shows translated: the texts of the translating calls in its sources
// and the texts of the special-process catalogue's table.
#pragma once

#include <string>
#include <vector>

#include "i18n/text_collector.h"

namespace braxel {

// The source texts below `sourceFolder` (CollectTranslatableTexts), then the catalogue's texts
// not among them, listed under the file "special/catalogue.cpp (table)".
std::vector<SourceText> ProgramTranslatableTexts(const std::string& sourceFolder);

}  // namespace braxel
