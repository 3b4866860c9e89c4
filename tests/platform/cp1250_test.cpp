/*
 * Checks the conversion between cp1250 bytes and QString in both directions. The byte side is
 * tried in full, then against a table of pairs and a Czech sentence; the character side covers
 * what the code page cannot hold, and empty input. The last test compares these functions with
 * appendUtf8FromCp1250 and appendCp1250FromUtf8, so that the two sets cannot drift apart
 * unnoticed.
 */
#include "platform/cp1250.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(Cp1250, EveryByteSurvivesTheRoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // The size is passed because the first byte is 0, where a search for a terminator would stop
    // at once.
    const QString text = fromCp1250(all.constData(), all.size());
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1250(text), all);

    // Distinct bytes give distinct characters, or the way back could not be unique.
    QSet<QChar> seen(text.begin(), text.end());
    EXPECT_EQ(seen.size(), 256);
}

TEST(Cp1250, BytesMapToTheirCodePoints) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    const Case cases[] = {
        {'A', u'A'},
        {0x00, 0x0000},
        {0x7F, 0x007F},
        {0x80, u'€'},
        {0x8A, u'Š'},
        {0x8D, u'Ť'},
        {0x8E, u'Ž'},
        {0x9A, u'š'},
        {0x9D, u'ť'},
        {0x9E, u'ž'},
        {0xC1, u'Á'},
        {0xC8, u'Č'},
        {0xC9, u'É'},
        {0xCC, u'Ě'},
        {0xCD, u'Í'},
        {0xCF, u'Ď'},
        {0xD2, u'Ň'},
        {0xD3, u'Ó'},
        {0xD8, u'Ř'},
        {0xD9, u'Ů'},
        {0xDA, u'Ú'},
        {0xDD, u'Ý'},
        {0xE1, u'á'},
        {0xE8, u'č'},
        {0xE9, u'é'},
        {0xEC, u'ě'},
        {0xED, u'í'},
        {0xEF, u'ď'},
        {0xF2, u'ň'},
        {0xF3, u'ó'},
        {0xF8, u'ř'},
        {0xF9, u'ů'},
        {0xFA, u'ú'},
        {0xFD, u'ý'},
        {0x96, u'–'},
        {0x84, u'„'},
        {0x93, u'“'},
        {0x99, u'™'},
        {0xA0, 0x00A0},
        {0xA3, u'Ł'},
        {0xB9, u'ą'},
        {0xFF, u'˙'},
        // Left undefined by the code page: U+0080 + n.
        {0x81, 0x0081},
        {0x83, 0x0083},
        {0x88, 0x0088},
        {0x90, 0x0090},
        {0x98, 0x0098},
    };
    for (const Case& c : cases) {
        // The trace shows the byte in decimal: a failure at 0x8A is reported as 138.
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(cp1250ToUnicode(c.byte), c.unicode);
        EXPECT_EQ(unicodeToCp1250(c.unicode), int(c.byte));
    }
}

TEST(Cp1250, CzechTextBothWays) {
    const QString czech = QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy. ČŘŠŽÝÁÍÉŮÚĚŇŤĎ");
    // A hex escape takes in every hex digit that follows. So the b after \xE1 is written \x62 and
    // the literal is split before the next e, and the d after \xF3 is written \x64.
    const QByteArray bytes("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1\x62"
                           "elsk\xE9 \xF3\x64y. \xC8\xD8\x8A\x8E\xDD\xC1\xCD\xC9\xD9\xDA\xCC\xD2\x8D\xCF");
    EXPECT_EQ(toCp1250(czech), bytes);
    EXPECT_EQ(fromCp1250(bytes.constData()), czech);

    CText text;
    assignCp1250(text, czech);
    EXPECT_STREQ(text.data(), bytes.constData());
    EXPECT_EQ(fromCp1250(text), czech);
}

TEST(Cp1250, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* expected;
    };
    // In Latin-1 £ is 0xA3, but here that byte is Ł, so passing Latin-1 values straight through
    // would give a different letter instead of '?'.
    const Case cases[] = {
        {"\xC3\xA6", "?"},             // æ (Latin-1, not in 1250)
        {"\xC3\x80", "?"},             // À
        {"\xC5\x93", "?"},             // œ (Latin Extended-A, not in 1250)
        {"\xD0\x96", "?"},             // Cyrillic Ж
        {"\xE2\x82\xAC", "\x80"},      // € is in it
        {"a\xE6\x97\xA5z", "a?z"},     // CJK
        {"x\xF0\x9F\x98\x80y", "x?y"}, // outside the basic plane: one '?', not two
        {"\xC2\xA3", "?"},             // £
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(toCp1250(QString::fromUtf8(c.utf8)), QByteArray(c.expected));
    }
}

TEST(Cp1250, EmptyAndNullTexts) {
    EXPECT_TRUE(fromCp1250(static_cast<const char*>(nullptr)).isEmpty());
    EXPECT_TRUE(fromCp1250(CText()).isEmpty());
    EXPECT_TRUE(toCp1250(QString()).isEmpty());
}

// The codec and the model's UTF-8 helpers read one table; Qt's own UTF-8 is the referee between them.
TEST(Cp1250, AgreesWithTheModelsUtf8ForEveryByteAndCharacter) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    std::string utf8;
    appendUtf8FromCp1250(utf8, all);
    EXPECT_EQ(fromCp1250(all.data(), qsizetype(all.size())).toUtf8(), QByteArray::fromStdString(utf8));

    for (char32_t u = 1; u < 0x10000; ++u) {
        // Surrogates are halves of a UTF-16 pair, not characters, and have no valid UTF-8 form to
        // give to the model's side.
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QString one = QString::fromUcs4(&u, 1);
        std::string viaModel;
        appendCp1250FromUtf8(viaModel, one.toUtf8().toStdString());
        // ASSERT ends the test at the first mismatch, as the loop tries 63487 characters. The
        // number printed is the code point in decimal.
        ASSERT_EQ(toCp1250(one).toStdString(), viaModel) << int(u);
    }
}
