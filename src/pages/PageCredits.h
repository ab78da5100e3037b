#pragma once

#include <QLatin1String>

// The footer's credit, written after "Outlook " + the version text, and where
// the maker's name leads. Kept here so that the wording lives in one place.
inline constexpr QLatin1String kPageCreditText(
    ", published with the free tool of <a href=\"https://www.brambleton.example/\">Brambleton</a>"
    "</font></b></p>");
