// Strings, geometry, run-time classes and the pointer map.
#include "Framework.h"
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(String, FormatTakesArgumentsOfAnyLength)
{
    std::string big(70000, 'q');
    CString s;
    // Over 65535 characters of argument, so the result has to grow past any small fixed buffer;
    // %05.1f pads 3.1 with zeros to width 5, giving "003.1".
    s.Format("[%s] %d %05.1f", big.c_str(), -42, 3.14159);
    // 70000 q's, 2 brackets, and 10 characters for " -42 003.1".
    EXPECT_EQ(s.GetLength(), 70000 + 2 + 10);
    EXPECT_EQ(s.Left(3), "[qq");
    EXPECT_EQ(s.Mid(s.GetLength() - 10), " -42 003.1");
}

TEST(String, LoadStringOfAMissingIdIsEmptyAndFails)
{
    CString s("previous");
    // The failed load also empties the string instead of keeping "previous".
    EXPECT_FALSE(s.LoadString(54321));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(String, ComparisonIsExactAndCaseSensitive)
{
    CString a("Midi"), b("midi");
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == "Midi");
    EXPECT_TRUE("Midi" == a);
    EXPECT_EQ(a.CompareNoCase("MIDI"), 0);
    EXPECT_TRUE(CString() == "");
    // A NULL pointer builds an empty string rather than being read.
    EXPECT_TRUE(CString((LPCSTR)NULL).IsEmpty());
}

TEST(String, ConcatenationFindAndExtraction)
{
    CString s = CString("C:\\dir\\") + "file" + '.' + CString("mid");
    EXPECT_EQ(s, "C:\\dir\\file.mid");
    // Indices in "C:\dir\file.mid": C=0, :=1, \=2, d=3, i=4, r=5, \=6, f=7, so the first backslash
    // is at 2, "file" at 7, and the last backslash at 6.
    EXPECT_EQ(s.Find('\\'), 2);
    EXPECT_EQ(s.Find("file"), 7);
    EXPECT_EQ(s.Find("none"), -1);
    EXPECT_EQ(s.Find('d', 100), -1);
    EXPECT_EQ(s.ReverseFind('\\'), 6);
    EXPECT_EQ(s.Mid(7), "file.mid");
    EXPECT_EQ(s.Mid(7, 4), "file");
    // A negative start is clamped to 0, so (-3, 2) gives the first two characters.
    EXPECT_EQ(s.Mid(-3, 2), "C:");
    // Out-of-range positions and counts are clamped, giving an empty or whole string rather than
    // failing.
    EXPECT_EQ(s.Mid(100), "");
    EXPECT_EQ(s.Left(100), s);
    CString t("  padded \t");
    EXPECT_EQ(t.Trim(), "padded");
}

TEST(String, BufferWritesAndReleaseTakesTheLengthToTheTerminator)
{
    CString s;
    char* p = s.GetBuffer(10);
    strcpy(p, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(s, "abc");
    // GetBuffer(0) keeps the current contents; ReleaseBuffer(2) then sets the length explicitly,
    // cutting off 'c'.
    p = s.GetBuffer(0);
    EXPECT_EQ(p[2], 'c');
    s.ReleaseBuffer(2);
    EXPECT_EQ(s, "ab");
}

TEST(Geometry, RectanglesPointsAndSizes)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    // The right edge is exclusive: x = 110 equals right, so the point is outside.
    EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
    r.OffsetRect(-10, 5);
    EXPECT_EQ(r, CRect(0, 25, 100, 75));
    // DeflateRect(1, 2) moves left and right in by 1 and top and bottom in by 2: (0,25,100,75)
    // becomes (1,27,99,73).
    r.DeflateRect(1, 2);
    EXPECT_EQ(r, CRect(1, 27, 99, 73));
    EXPECT_EQ(r.TopLeft(), CPoint(1, 27));
    EXPECT_EQ(CPoint(3, 4) + CSize(1, 1), CPoint(4, 5));
    // MAKELPARAM stores -3 as the low word 0xFFFD; the CPoint built from it must sign-extend that
    // word to get -3 back.
    EXPECT_EQ(CPoint(MAKELPARAM(-3, 7)), CPoint(-3, 7));
    EXPECT_TRUE(CRect().IsRectEmpty());
}

class CAnimal : public CObject
{
    DECLARE_DYNAMIC(CAnimal)
};
IMPLEMENT_DYNAMIC(CAnimal, CObject)

class CDog : public CAnimal
{
    DECLARE_DYNCREATE(CDog)
public:
    int m_legs = 4;
};
// Dyncreate lets RUNTIME_CLASS(CDog)->CreateObject build a new CDog, with m_legs initialised to 4.
IMPLEMENT_DYNCREATE(CDog, CAnimal)

TEST(RuntimeClass, KindOfFollowsTheBaseClassesAndCreateObjectMakesTheClass)
{
    CDog dog;
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CDog)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(dog.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(dog.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_STREQ(dog.GetRuntimeClass()->m_lpszClassName, "CDog");
    CObject* p = RUNTIME_CLASS(CDog)->CreateObject();
    ASSERT_NE(p, (CObject*)NULL);
    EXPECT_EQ(p->GetRuntimeClass(), RUNTIME_CLASS(CDog));
    EXPECT_EQ(static_cast<CDog*>(p)->m_legs, 4);
    delete p;
    EXPECT_EQ(RUNTIME_CLASS(CAnimal)->CreateObject(), (CObject*)NULL);
}

TEST(MapPtrToPtr, LookupSetAndRemove)
{
    CMapPtrToPtr map(10);
    int a, b;
    void* v = NULL;
    EXPECT_FALSE(map.Lookup(&a, v));
    map.SetAt(&a, &b);
    EXPECT_TRUE(map.Lookup(&a, v));
    EXPECT_EQ(v, (void*)&b);
    // operator[] inserts the key when it is absent, giving the second entry.
    map[&b] = &a;
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_TRUE(map.RemoveKey(&a));
    // The key is already gone, so the second removal reports failure.
    EXPECT_FALSE(map.RemoveKey(&a));
    EXPECT_FALSE(map.Lookup(&a, v));
}

} // namespace
