#include "console_fixture.h"

namespace vantor::console::test {

// The trainee's screen: rendered only when a page asks, and however many ask within half
// a second, once; with no way to render, no picture and no error.
TEST_F(ConsoleServerTest, ThePanelsPictureIsRenderedOnlyWhenAskedForAndAtMostTwiceASecond)
{
    EXPECT_EQ(get(url(QStringLiteral("/panel.png"))).status, 404);

    int rendered = 0;
    server->setPanelPicture([&rendered] {
        ++rendered;
        return QByteArray("\x89PNG picture ") + QByteArray::number(rendered);
    });
    QTest::qWait(700);
    EXPECT_EQ(rendered, 0) << "nothing asked, nothing rendered";

    const Response first = get(url(QStringLiteral("/panel.png")));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, QByteArray("\x89PNG picture 1"));
    for (int page = 0; page < 5; ++page)
        EXPECT_EQ(get(url(QStringLiteral("/panel.png"))).body, first.body);
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(get(url(QStringLiteral("/panel.png"), "wrong")).status, 401);

    QTest::qWait(550);
    EXPECT_EQ(get(url(QStringLiteral("/panel.png"))).body, QByteArray("\x89PNG picture 2"));
    EXPECT_EQ(server->panelPicture().renderings(), 2U);
}

} // namespace vantor::console::test
