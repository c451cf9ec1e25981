/*
 * Runs the UI tests on Qt's offscreen platform. It substitutes Liberation faces for the two faces
 * the layout names, so font metrics match on systems without those faces.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

int main(int argc, char** argv) {
    // The platform has to be chosen before the QApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vessor_ID"));
    QApplication::setApplicationName(QStringLiteral("FerrotagUiTest"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"),
                              QStringLiteral("Liberation Sans"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
