/*
 * Tests CMidiError, which keeps an error flag and an owned error text side by side. In these tests
 * the flag changes only through SetError and ClearError, and the text only through SetErrorText
 * and AppendErrorText. The later cases pass the object's own text back in, and check that copies
 * and assignments take their own buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MidiError.h"

TEST(MidiErrorTest, NewObjectHasNoErrorAndEmptyText)
{
    CMidiError e;
    EXPECT_TRUE(e.IsOk());
    EXPECT_EQ(0, e.IsError());
    ASSERT_NE(nullptr, e.GetErrorText());
    EXPECT_STREQ("", e.GetErrorText());
}

TEST(MidiErrorTest, FlagAndTextAreIndependent)
{
    CMidiError e;
    e.SetError();
    EXPECT_FALSE(e.IsOk());
    EXPECT_EQ(1, e.IsError());
    e.SetErrorText("open failed");
    EXPECT_EQ(1, e.IsError());
    e.ClearError();
    EXPECT_TRUE(e.IsOk());
    EXPECT_STREQ("open failed", e.GetErrorText());
    e.SetErrorText("second");
    EXPECT_STREQ("second", e.GetErrorText());
    EXPECT_TRUE(e.IsOk());
}

TEST(MidiErrorTest, AppendJoinsLinesWithCrLf)
{
    CMidiError e;
    e.AppendErrorText("LLOpen failed");
    EXPECT_STREQ("LLOpen failed", e.GetErrorText());
    e.AppendErrorText("LLPlay no items");
    // The first append to text that was never set adds no separator. Later appends are joined with
    // CR LF.
    EXPECT_STREQ("LLOpen failed\r\nLLPlay no items", e.GetErrorText());
    EXPECT_TRUE(e.IsOk());

    CMidiError set;
    set.SetError();
    set.SetErrorText("set");
    set.AppendErrorText("line");
    EXPECT_STREQ("set\r\nline", set.GetErrorText());
    EXPECT_EQ(1, set.IsError());

    CMidiError empty;
    empty.SetErrorText("");
    empty.AppendErrorText("x");
    // Text set explicitly to empty still counts as present, so the append starts with CR LF.
    EXPECT_STREQ("\r\nx", empty.GetErrorText());
}

TEST(MidiErrorTest, SetErrorTextWithItsOwnText)
{
    CMidiError e;
    std::string longText(500, 'q');
    e.SetErrorText(longText.c_str());
    // The argument is the object's own 500-character text. Both setting and appending it must
    // still give the expected result.
    e.SetErrorText(e.GetErrorText());
    EXPECT_EQ(longText, e.GetErrorText());
    e.AppendErrorText(e.GetErrorText());
    EXPECT_EQ(longText + "\r\n" + longText, e.GetErrorText());
}

TEST(MidiErrorTest, CopiesOwnTheirText)
{
    CMidiError a;
    a.SetError();
    a.SetErrorText("original");
    {
        CMidiError b(a);
        EXPECT_EQ(1, b.IsError());
        EXPECT_STREQ("original", b.GetErrorText());
        // Different pointers show that the copy holds its own buffer rather than sharing a's.
        EXPECT_NE(a.GetErrorText(), b.GetErrorText());
        b.SetErrorText("changed");
        EXPECT_STREQ("original", a.GetErrorText());
    }
    CMidiError c;
    c.SetErrorText("to be replaced");
    c = a;
    EXPECT_STREQ("original", c.GetErrorText());
    EXPECT_NE(a.GetErrorText(), c.GetErrorText());
    EXPECT_EQ(1, c.IsError());
    CMidiError& self = c;
    // Self-assignment must leave the text intact.
    c = self;
    EXPECT_STREQ("original", c.GetErrorText());
    CMidiError none;
    // Assigning from a fresh object clears both the flag and the text.
    c = none;
    EXPECT_STREQ("", c.GetErrorText());
    EXPECT_TRUE(c.IsOk());
    EXPECT_STREQ("original", a.GetErrorText());
}
