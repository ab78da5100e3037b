/*
 * Adds two behaviours to a line edit, lower-case input through a validator and a star for each
 * hidden character through a style. Both helper objects are children of the field and are deleted
 * with it.
 */
#include "gui/tabs/FieldStyles.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QValidator>

namespace {

class LowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The line edit takes the changed input back as its text, so "JMD" turns into "jmd". The
        // answer is always Acceptable, so no input is refused.
        input = input.toLower();
        return Acceptable;
    }
};

class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void forceLowerCase(QLineEdit* edit)
{
    edit->setValidator(new LowerCaseValidator(edit));
}

void showStarsForPassword(QLineEdit* edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // The widget does not own its style; the style object lives as long as the field.
    auto* style = new StarPasswordStyle;
    style->setParent(edit);
    edit->setStyle(style);
}
