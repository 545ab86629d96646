#include "ui/dbaware/CharacterLimit.h"

#include <QLineEdit>
#include <QString>
#include <QValidator>

namespace ui {
namespace {

// The line edit lets this change the text it validates: it takes the text
// as left here. The cursor stands behind what was just inserted, so what
// goes beyond the limit is taken from before the cursor.
class CharacterLimitValidator : public QValidator
{
public:
    CharacterLimitValidator(int limit, QObject* parent) : QValidator(parent), m_limit(limit) {}
    int limit() const { return m_limit; }

    State validate(QString& input, int& pos) const override
    {
        for (qsizetype i = 0; i < input.size();) {
            const QChar c = input.at(i);
            const bool paired =
                c.isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate();
            if (paired) {
                i += 2;
            } else if (c.isSurrogate()) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            } else {
                ++i;
            }
        }
        if (m_limit <= 0)
            return Acceptable;
        for (int excess = characterCount(input) - m_limit; excess > 0; --excess) {
            // One whole character before the cursor, else the last one.
            qsizetype end = pos > 0 ? pos : input.size();
            const qsizetype width = end >= 2 && input.at(end - 1).isLowSurrogate() &&
                                            input.at(end - 2).isHighSurrogate()
                                        ? 2
                                        : 1;
            input.remove(end - width, width);
            if (pos > 0)
                pos -= int(width);
        }
        return Acceptable;
    }

private:
    int m_limit;
};

} // namespace

int characterCount(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++n;
    return n;
}

void setCharacterLimit(QLineEdit* edit, int characters)
{
    if (!edit)
        return;
    const auto* current = dynamic_cast<const CharacterLimitValidator*>(edit->validator());
    if (current && current->limit() == characters)
        return;
    const QValidator* old = edit->validator();
    edit->setValidator(new CharacterLimitValidator(characters, edit));
    if (old && old->parent() == edit)
        delete old;
    // Room for every character being a pair; the validator keeps the count.
    edit->setMaxLength(characters > 0 && characters < 32767 / 2 ? characters * 2 : 32767);
}

int characterLimit(const QLineEdit* edit)
{
    const auto* v =
        edit ? dynamic_cast<const CharacterLimitValidator*>(edit->validator()) : nullptr;
    return v ? v->limit() : 0;
}

} // namespace ui
