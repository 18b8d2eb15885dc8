/*
 * Checks that each drawing call appends a command to a recorded list, together with the point
 * size, colour and blend function in force at that moment. Starting a frame empties the list but
 * keeps that state, while reinitialising returns the state to its defaults and raises a counter.
 * The list and the state are shared between tests, so those that inspect commands start a frame
 * first.
 */
#include <gtest/gtest.h>

#include "engine/graphics/DrawingPrimitives.h"
#include "engine/graphics/GLState.h"

namespace tern {
namespace {

TEST(DrawingPrimitives, EachCommandKeepsTheStateItWasDrawnIn) {
    draw::beginFrame();
    draw::setPointSize(12);
    // Byte channels are scaled to the range 0 to 1, so the 51 here is recorded as 51 / 255 = 0.2.
    draw::setColour(Rgba{255, 0, 51, 255});
    draw::BlendFunc alpha{draw::BlendFactor::SrcAlpha, draw::BlendFactor::OneMinusSrcAlpha};
    draw::setBlendFunc(alpha);
    draw::drawLine({0, 0}, {10, 5});
    draw::setColour(ColourF{0, 1, 0, 0.5f});
    draw::drawPoly({{0, 0}, {4, 0}, {4, 4}}, true);
    // The fill is passed with the call and recorded apart from the current colour.
    draw::drawSolidPoly({{1, 1}, {2, 1}, {2, 2}}, ColourF{0, 0, 1, 1});

    const auto& commands = draw::recorded();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].kind, draw::Command::Kind::Line);
    EXPECT_EQ(commands[0].vertices, (std::vector<Point>{{0, 0}, {10, 5}}));
    EXPECT_EQ(commands[0].pointSize, 12);
    EXPECT_FLOAT_EQ(commands[0].colour.g, 0);
    EXPECT_FLOAT_EQ(commands[0].colour.b, 0.2f);
    EXPECT_EQ(commands[0].blend, alpha);
    EXPECT_TRUE(commands[1].closed);
    EXPECT_FLOAT_EQ(commands[1].colour.a, 0.5f);
    EXPECT_EQ(commands[2].kind, draw::Command::Kind::SolidPolygon);
    EXPECT_FLOAT_EQ(commands[2].fill.b, 1);

    draw::beginFrame();
    EXPECT_TRUE(draw::recorded().empty());
    EXPECT_EQ(draw::pointSize(), 12) << "a new frame keeps the state";
}

TEST(DrawingPrimitives, CircleOutlineRunsOnceRoundAndBackToTheCentre) {
    draw::beginFrame();
    // 100 segments need 101 points, the last one repeating the first, and the line to the centre
    // adds another: 102. Point 25 is a quarter turn on, at y = 50 + 5 = 55.
    draw::drawCircle({100, 50}, 5, 0, 100, true);
    // Starts at a quarter turn, so the first point is (0, 2). One of the four steps later the
    // angle is pi, and x is -2 times the x scale of 2, giving -4.
    draw::drawCircle({0, 0}, 2, static_cast<float>(M_PI / 2), 4, false, 2, 1);

    const auto& commands = draw::recorded();
    ASSERT_EQ(commands.size(), 2u);
    const draw::Command& dot = commands[0];
    EXPECT_EQ(dot.segments, 100u);
    EXPECT_EQ(dot.radius, 5);
    ASSERT_EQ(dot.vertices.size(), 102u);
    EXPECT_FLOAT_EQ(dot.vertices[0].x, 105);
    EXPECT_FLOAT_EQ(dot.vertices[0].y, 50);
    EXPECT_FLOAT_EQ(dot.vertices[25].y, 55);
    EXPECT_EQ(dot.vertices[100], dot.vertices[0]);
    EXPECT_EQ(dot.vertices[101], Point(100, 50));

    const draw::Command& stretched = commands[1];
    ASSERT_EQ(stretched.vertices.size(), 5u);
    EXPECT_NEAR(stretched.vertices[0].x, 0, 1e-5);
    EXPECT_NEAR(stretched.vertices[0].y, 2, 1e-5);
    EXPECT_NEAR(stretched.vertices[1].x, -4, 1e-5) << "scaled twice in x";
}

TEST(DrawingPrimitives, ContextRestoreResetsDrawingAndCountsTheGpuRequests) {
    // All three values differ from the defaults, so the reset is visible in each.
    draw::setPointSize(6);
    draw::setColour(ColourF{1, 0, 0, 1});
    draw::setBlendFunc({draw::BlendFactor::SrcAlpha, draw::BlendFactor::One});
    // The counters are never set back here, so the checks compare with their earlier values and
    // not with fixed totals.
    unsigned reinitialised = draw::reinitialiseCount();
    unsigned invalidations = glstate::stateCacheInvalidations();
    unsigned shaderReloads = glstate::defaultShaderReloads();
    draw::reinitialise();
    EXPECT_EQ(draw::pointSize(), 1);
    EXPECT_FLOAT_EQ(draw::colour().g, 1);
    EXPECT_EQ(draw::blendFunc(), draw::BlendFunc());
    EXPECT_EQ(draw::reinitialiseCount(), reinitialised + 1);

    glstate::invalidateStateCache();
    glstate::reloadDefaultShaders();
    glstate::reloadDefaultShaders();
    EXPECT_EQ(glstate::stateCacheInvalidations(), invalidations + 1);
    EXPECT_EQ(glstate::defaultShaderReloads(), shaderReloads + 2);
}

}  // namespace
}  // namespace tern
