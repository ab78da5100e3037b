#pragma once

class QLineEdit;

// Letters typed or pasted into the field become lower case, as the initials
// and the web password are kept.
void forceLowerCase(QLineEdit* edit);
// The field shows one "*" per character, whatever the style would draw.
void showStarsForPassword(QLineEdit* edit);
