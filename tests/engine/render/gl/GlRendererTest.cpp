// The renderer on real pixels: meshes with their colour, vertex colours and texture over the
// sky, fog, blob shadows, instancing that keeps draw calls flat, particles and trails.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/gl/GlTestSupport.h"

namespace engine::testing {
namespace {

using GlRendererTest = GlTest;

// Small scenes are drawn by the real renderer and judged by two results: the pixels in the grabber
// and the counters of LastFrameStats. Both describe the latest frame alone, so a test that
// compares two frames copies what it needs from the first before it runs the second. Scene changes
// take effect on screen only through RunFrames. Surface colours are mostly judged by which channel
// stands out, since shading alters their exact values, while the sky and the empty frame are
// compared with computed or fixed colours.
TEST_F(GlRendererTest, ABoxInFrontOfTheCameraDrawsItsColourAtTheCentreAndTheSkyElsewhere) {
    AddCamera();
    AddBox({0.0f, 1.0f, 0.0f}, BoxMesh(), std::make_shared<Material>("Red", Color{0.9f, 0.1f, 0.1f, 1.0f}));
    RunFrames(1);

    const Rgba centre = grabber->Centre();
    EXPECT_TRUE(Dominates(centre, 0)) << "centre " << Describe(centre);
    // Rows count from the bottom, so height - 5 is near the top. Both samples sit by the left
    // edge, clear of the box in the middle.
    const Rgba top = grabber->At(5, grabber->height - 5);
    const Rgba bottom = grabber->At(5, 5);
    // The sky: blue over the horizon, its pale horizon colour below (nothing else is drawn).
    EXPECT_TRUE(Dominates(top, 2, 20)) << "top " << Describe(top);
    const Color& horizon = renderer->Environment().sky.horizonColor;
    EXPECT_NEAR(bottom[0], horizon.r * 255.0f, 1.5f);
    EXPECT_NEAR(bottom[2], horizon.b * 255.0f, 1.5f);

    const std::string path = (std::filesystem::temp_directory_path() / "swerve-gl-fixture.png").string();
    EXPECT_TRUE(grabber->SavePng(path));
    std::printf("fixture render: %s\n", path.c_str());
}

// The expected sky is worked out again on the CPU: each sampled pixel is turned into a world
// direction, and the height of that direction picks the colour. A gradient tied to screen rows
// could match the level camera but not the rolled ones.
TEST_F(GlRendererTest, TheSkyGradientFollowsTheViewDirectionAtEveryPixelHoweverTheCameraIsTurned) {
    struct Case {
        const char* name;
        Vector3 eulerDegrees;  // pitch (positive looks down), yaw, roll
    };
    // The cases include the extremes: at 80 degrees down the whole view is below the horizon and
    // must be one flat colour, and at 90 degrees up the view runs along the world's vertical axis.
    const Case cases[] = {
        {"level", {0.0f, 0.0f, 0.0f}},
        {"looking up", {-35.0f, 0.0f, 0.0f}},
        {"looking down, horizon near the top", {25.0f, 0.0f, 0.0f}},
        {"looking down, no horizon on screen", {80.0f, 0.0f, 0.0f}},
        {"straight up", {-90.0f, 0.0f, 0.0f}},
        {"rolled and turned", {-10.0f, 130.0f, 40.0f}},
        {"rolled upside down", {10.0f, 0.0f, 170.0f}},
    };
    // The camera stands away from the origin, so a sky that mixes its position into the direction
    // gives wrong colours.
    Camera& camera = AddCamera({3.0f, 2.0f, -6.0f});
    const SkySettings& sky = renderer->Environment().sky;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three angles are set at once, so nothing of the previous case's rotation carries
        // over.
        camera.GetTransform().SetLocalEulerAngles(c.eulerDegrees);
        RunFrames(1);
        const float aspect = static_cast<float>(grabber->width) / static_cast<float>(grabber->height);
        // Projection times view takes world points to clip space, so the inverse leads from a
        // pixel back into the world. The aspect has to be that of the grabbed frame, or directions
        // drift towards the sides.
        const Matrix4 inverse = glm::inverse(camera.ProjectionMatrix(aspect) * camera.ViewMatrix());
        const Vector3 eye = camera.GetTransform().Position();
        int wrong = 0;
        for (int row = 0; row <= 16; ++row) {
            for (int column = 0; column <= 16; ++column) {
                // Seventeen samples span the width from edge to edge. The last would land one past
                // the end, so it is clamped: with 540 columns, column 8 gives x = 270 and column
                // 16 gives 540, cut to 539.
                const int x = std::min(grabber->width - 1, column * grabber->width / 16);
                const int y = std::min(grabber->height - 1, row * grabber->height / 16);
                // The pixel's centre, seen from the camera at the far plane.
                const Vector4 far = inverse * Vector4((static_cast<float>(x) + 0.5f) / static_cast<float>(grabber->width) * 2.0f - 1.0f,
                                                      (static_cast<float>(y) + 0.5f) / static_cast<float>(grabber->height) * 2.0f - 1.0f,
                                                      1.0f, 1.0f);
                // The inverse of a perspective projection leaves a w other than 1, so the point is
                // divided by it before the eye is subtracted. Only the direction matters, hence
                // the normalize.
                const Vector3 direction = glm::normalize(Vector3(far) / far.w - eye);
                // The clamp gives every direction below the horizon the value 0, which is the
                // plain horizon colour. It also keeps pow away from a negative base, which yields
                // NaN for a fractional exponent.
                const float up = std::pow(std::clamp(direction.y, 0.0f, 1.0f), sky.exponent);
                const Rgba pixel = grabber->At(x, y);
                // A linear mix: up = 0 is the horizon colour, up = 1 the top colour, and 0.25 lies
                // a quarter of the way to the top.
                const Color expected{sky.horizonColor.r + (sky.topColor.r - sky.horizonColor.r) * up,
                                     sky.horizonColor.g + (sky.topColor.g - sky.horizonColor.g) * up,
                                     sky.horizonColor.b + (sky.topColor.b - sky.horizonColor.b) * up, 1.0f};
                const float channels[3] = {expected.r, expected.g, expected.b};
                for (int k = 0; k < 3; ++k) {
                    // Channels are compared on the 0 to 255 scale, with 2.5 steps allowed for
                    // rounding and shader precision. The first bad channel ends the loop, so a
                    // pixel is reported once.
                    if (std::abs(static_cast<float>(pixel[k]) - channels[k] * 255.0f) > 2.5f) {
                        ADD_FAILURE() << "at (" << x << ", " << y << ") " << Describe(pixel) << ", expected ("
                                      << channels[0] * 255.0f << ", " << channels[1] * 255.0f << ", " << channels[2] * 255.0f << ")";
                        ++wrong;
                        break;
                    }
                }
                // The fourth wrong pixel stops the case, here for the row and below for the grid,
                // so a broken sky does not flood the log. The count starts again for the next
                // case.
                if (wrong > 3) break;
            }
            if (wrong > 3) break;
        }
    }
}

// In each case one of the three sources carries the colour and the other two are white, so a
// source left out of the product turns the box white and no channel stands out.
TEST_F(GlRendererTest, MaterialColourVertexColoursAndMainTextureAllTintTheSurface) {
    struct Case {
        const char* name;
        Color materialColor;
        Color vertexColor;   // every corner
        Color texel;         // the whole texture; white: no texture
        int dominantChannel;
    };
    const Case cases[] = {
        {"material colour", {0.1f, 0.9f, 0.1f, 1.0f}, {1, 1, 1, 1}, {1, 1, 1, 1}, 1},
        {"vertex colours", {1, 1, 1, 1}, {0.1f, 0.1f, 0.9f, 1.0f}, {1, 1, 1, 1}, 2},
        {"main texture", {1, 1, 1, 1}, {1, 1, 1, 1}, {0.9f, 0.1f, 0.1f, 1.0f}, 0},
    };
    AddCamera();
    // With the sky off, its blue cannot pass for the blue box if the box is missing.
    renderer->Environment().sky.enabled = false;
    for (const Case& c : cases) {
        auto mesh = BoxMesh();
        // The list needs one colour for each vertex, so its length is taken from the positions.
        mesh->SetColors(std::vector<Color>(mesh->Positions().size(), c.vertexColor));
        auto material = std::make_shared<Material>(c.name, c.materialColor);
        // A default Color is white, so the two cases with a white texel leave the material without
        // a texture and cover that path too.
        if (c.texel != Color{}) {
            auto texture = std::make_shared<Texture>("Skin", 4, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) texture->SetPixel(x, y, c.texel);
            material->SetMainTexture(texture);
        }
        MeshRenderer& box = AddBox({0.0f, 1.0f, 0.0f}, mesh, material);
        RunFrames(1);
        const Rgba centre = grabber->Centre();
        EXPECT_TRUE(Dominates(centre, c.dominantChannel)) << c.name << ": " << Describe(centre);
        // The next box goes to the same place, so this one has to be gone before it is drawn.
        SceneObject::Destroy(box.Owner());
    }
}

TEST_F(GlRendererTest, EveryMeshTheSceneMayShowIsPreparedBeforeItsFirstDraw) {
    AddCamera();
    auto material = std::make_shared<Material>("Box", Color{0.8f, 0.6f, 0.2f, 1.0f});
    AddBox({0.0f, 1.0f, 0.0f}, BoxMesh(), material);
    // A template with a distant mesh, and an inactive object: nothing of them is on screen yet.
    SceneObject& later = SceneObject::CreateTemplate("Later");
    auto& laterRenderer = later.AddComponent<MeshRenderer>();
    laterRenderer.SetSharedMesh(BoxMesh(0.5f));
    laterRenderer.SetSharedMaterial(material);
    // The distant mesh is a mesh of its own and has to be ready as well, although nothing has come
    // near its switching distance.
    laterRenderer.SetDistantMesh(BoxMesh(0.25f), 50.0f);
    MeshRenderer& hidden = AddBox({1.0f, 1.0f, 0.0f}, BoxMesh(0.75f), material);
    hidden.Owner().SetActive(false);
    RunFrames(1);
    // Four separate meshes: the visible box, the template's near and distant ones, and the hidden
    // box. Only the first belongs to something that is drawn.
    EXPECT_EQ(renderer->LastFrameStats().meshesUploaded, 4);
    EXPECT_EQ(renderer->LastFrameStats().meshRenderersDrawn, 1);

    // They appear: their first draw prepares nothing, and neither does a pooled copy's creation.
    SceneObject::Instantiate(later, {-1.0f, 1.0f, 0.0f}, Quaternion{1.0f, 0.0f, 0.0f, 0.0f}).SetActive(true);
    hidden.Owner().SetActive(true);
    RunFrames(1);
    // The first box, the copy of the template and the box that was hidden. The copy shares its
    // template's meshes, so it brings nothing new to upload.
    EXPECT_EQ(renderer->LastFrameStats().meshRenderersDrawn, 3);
    EXPECT_EQ(renderer->LastFrameStats().meshesUploaded, 0);

    // A mesh edited in play is prepared again in the frame that draws it.
    const std::shared_ptr<Mesh>& edited = hidden.SharedMesh();
    // The geometry stays as it was: new colours alone must make the GPU copy out of date.
    edited->SetColors(std::vector<Color>(edited->Positions().size(), Color{0.1f, 0.9f, 0.1f, 1.0f}));
    RunFrames(1);
    // Exactly one, so the edit does not cause the other three meshes to be uploaded again.
    EXPECT_EQ(renderer->LastFrameStats().meshesUploaded, 1);
}

// The second case is the control: a mesh not marked render-only goes through the same steps and
// must keep its arrays throughout.
TEST_F(GlRendererTest, ARenderOnlyMeshLetsItsCpuCopyGoOnceUploadedAndDrawsOnFromTheGpuCopy) {
    AddCamera();
    renderer->Environment().sky.enabled = false;
    struct Case {
        const char* name;
        bool renderOnly;
        Color color;
        int dominantChannel;
    };
    for (const Case& c : {Case{"render-only", true, {0.9f, 0.1f, 0.1f, 1.0f}, 0}, Case{"read by others", false, {0.1f, 0.1f, 0.9f, 1.0f}, 2}}) {
        SCOPED_TRACE(c.name);
        auto mesh = BoxMesh();
        mesh->SetRenderOnly(c.renderOnly);
        // These are read before the first frame, because afterwards the render-only mesh has no
        // arrays left to work them out from. The mesh must still answer with the same values.
        const std::size_t triangles = mesh->TriangleCount();
        const Bounds bounds = mesh->LocalBounds();
        const std::uint64_t version = mesh->Version();
        MeshRenderer& box = AddBox({0.0f, 1.0f, 0.0f}, mesh, std::make_shared<Material>(c.name, c.color));
        RunFrames(1);
        EXPECT_EQ(mesh->HasCpuCopy(), !c.renderOnly);
        EXPECT_EQ(mesh->Positions().empty(), c.renderOnly);
        EXPECT_EQ(mesh->Indices().empty(), c.renderOnly);
        EXPECT_EQ(mesh->TriangleCount(), triangles);
        EXPECT_EQ(mesh->LocalBounds().center, bounds.center);
        // Letting the arrays go must not count as an edit. A new version would call for another
        // upload, with nothing left to upload from.
        EXPECT_EQ(mesh->Version(), version);  // the upload stays current

        // These frames draw with the CPU arrays already gone, so the colour at the centre can only
        // come from the uploaded copy.
        RunFrames(2);
        EXPECT_EQ(renderer->LastFrameStats().meshesUploaded, 0);
        EXPECT_EQ(renderer->LastFrameStats().meshRenderersDrawn, 1);
        EXPECT_TRUE(Dominates(grabber->Centre(), c.dominantChannel)) << Describe(grabber->Centre());

        // New geometry is a new copy: uploaded, then let go again when render-only.
        const Mesh newBox = Mesh::MakeBox(Vector3(1.0f));
        // The geometry comes from a separate box because a render-only mesh has no positions or
        // indices of its own to pass back in.
        mesh->SetGeometry(newBox.Positions(), newBox.Indices());
        EXPECT_TRUE(mesh->HasCpuCopy());
        RunFrames(1);
        EXPECT_EQ(renderer->LastFrameStats().meshesUploaded, 1);
        EXPECT_EQ(mesh->HasCpuCopy(), !c.renderOnly);
        SceneObject::Destroy(box.Owner());
    }
}

TEST_F(GlRendererTest, DrawCallsStayFlatFromOneToTwoHundredBoxesOfOneMeshAndMaterial) {
    // The camera looks down from high up and far back so that the whole field is in view: a single
    // culled box would break the count of 200.
    AddCamera({0.0f, 12.0f, -30.0f}).GetTransform().SetEulerAngles({20.0f, 0.0f, 0.0f});
    auto mesh = BoxMesh();
    auto material = std::make_shared<Material>("Box", Color{0.8f, 0.6f, 0.2f, 1.0f});
    AddBox({0.0f, 0.5f, 0.0f}, mesh, material);
    RunFrames(1);
    // A copy, since the next frame replaces the renderer's numbers.
    const RenderFrameStats one = renderer->LastFrameStats();

    // Counting starts at 1 because one box is already there. The remainder gives the column and
    // the quotient the row: i = 37 is column 7 and row 3, so x = 2.4 and z = 3.6.
    for (int i = 1; i < 200; ++i) {
        AddBox({static_cast<float>(i % 10 - 5) * 1.2f, 0.5f, static_cast<float>(i / 10) * 1.2f}, mesh, material);
    }
    RunFrames(1);
    const RenderFrameStats many = renderer->LastFrameStats();
    EXPECT_EQ(many.meshRenderersDrawn, 200);
    EXPECT_EQ(many.meshBatches, 1);
    // The total covers the whole frame, not only the mesh batches, so whatever else is drawn for a
    // box must not add calls per box either.
    EXPECT_EQ(many.drawCalls, one.drawCalls) << "one box: " << one.drawCalls << " calls, 200 boxes: " << many.drawCalls;

    // A second material is a second batch: one more call, however many boxes use it.
    auto other = std::make_shared<Material>("Other", Color{0.2f, 0.6f, 0.8f, 1.0f});
    // The mesh is the same as before, so it is the material alone that splits the batch.
    for (int i = 0; i < 50; ++i) AddBox({static_cast<float>(i % 10) * 1.5f, 2.5f, static_cast<float>(i / 10) * 1.5f}, mesh, other);
    RunFrames(1);
    EXPECT_EQ(renderer->LastFrameStats().meshBatches, 2);
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, one.drawCalls + 1);
}

TEST_F(GlRendererTest, RenderersOutsideTheViewAreCulledAndDisabledOnesAreNotDrawn) {
    AddCamera();
    auto mesh = BoxMesh();
    auto material = std::make_shared<Material>("Box");
    AddBox({0.0f, 1.0f, 0.0f}, mesh, material);
    AddBox({0.0f, 1.0f, -20.0f}, mesh, material);  // behind the camera
    MeshRenderer& disabled = AddBox({1.0f, 1.0f, 0.0f}, mesh, material);
    // One renderer is switched off itself, the other below through its object. Neither may be
    // drawn.
    disabled.SetEnabled(false);
    MeshRenderer& inactive = AddBox({-1.0f, 1.0f, 0.0f}, mesh, material);
    inactive.Owner().SetActive(false);
    RunFrames(1);
    EXPECT_EQ(renderer->LastFrameStats().meshRenderersDrawn, 1);
    // Only the box behind the camera counts as culled. The disabled and the inactive one are left
    // out of this number too, so it tells how many live renderers the view test rejected.
    EXPECT_EQ(renderer->LastFrameStats().meshRenderersCulled, 1);
}

TEST_F(GlRendererTest, FogBlendsFarSurfacesTowardsTheFogColour) {
    // The camera stands at z = 0, so a box's z is also its distance, to be read against the fog's
    // range of 5 to 50.
    AddCamera({0.0f, 1.0f, 0.0f});
    renderer->Environment().sky.enabled = false;
    FogSettings& fog = renderer->Environment().fog;
    fog.color = Color{0.0f, 1.0f, 0.0f, 1.0f};
    fog.startDistanceUnits = 5.0f;
    fog.endDistanceUnits = 50.0f;
    auto material = std::make_shared<Material>("Red", Color{1.0f, 0.0f, 0.0f, 1.0f});
    MeshRenderer& box = AddBox({0.0f, 1.0f, 4.0f}, BoxMesh(), material);
    RunFrames(1);
    const Rgba near = grabber->Centre();
    box.GetTransform().SetPosition({0.0f, 1.0f, 30.0f});
    // Eight times larger, the box still covers the centre pixel from 30 units away. That distance
    // is inside the fog's range, so the result is a mix of the two colours.
    box.GetTransform().SetLocalScale(Vector3(8.0f));
    RunFrames(1);
    const Rgba far = grabber->Centre();
    // The material has no green at all, so any green in the pixel comes from the fog.
    EXPECT_EQ(near[1], 0) << "no fog before its start: " << Describe(near);
    EXPECT_GT(far[1], 100) << "far box " << Describe(far);
    EXPECT_LT(far[0], near[0]);
}

TEST_F(GlRendererTest, ACasterAboveTheGroundDarkensTheGroundBeneathIt) {
    Camera& camera = AddCamera({0.0f, 6.0f, -6.0f});
    // From 6 up and 6 back, a pitch of 45 degrees aims exactly at the origin, where the box will
    // hover.
    camera.GetTransform().SetEulerAngles({45.0f, 0.0f, 0.0f});
    auto groundMaterial = std::make_shared<Material>("Ground", Color{0.8f, 0.8f, 0.8f, 1.0f});
    SceneObject& ground = SceneObject::Create("Ground");
    // The slab is 0.1 thick, so a centre at -0.05 puts its top surface at y = 0.
    ground.GetTransform().SetPosition({0.0f, -0.05f, 0.0f});
    auto& groundRenderer = ground.AddComponent<MeshRenderer>();
    groundRenderer.SetSharedMesh(std::make_shared<Mesh>(Mesh::MakeBox({40.0f, 0.1f, 40.0f})));
    groundRenderer.SetSharedMaterial(groundMaterial);
    RunFrames(1);
    // A copy of the frame without the box, kept because the next frame overwrites the grabber's
    // pixels.
    const std::vector<std::uint8_t> bare = grabber->pixels;
    EXPECT_EQ(renderer->LastFrameStats().shadowBlobs, 0) << "the flat ground casts no blob";

    // A car-sized box hovering a little above the point the camera looks at.
    AddBox({0.0f, 0.8f, 0.0f}, std::make_shared<Mesh>(Mesh::MakeBox({1.2f, 0.6f, 2.0f})), groundMaterial);
    RunFrames(1);
    // The box is 0.6 high around y = 0.8, so its underside is at 0.5 and leaves a gap above the
    // ground.
    EXPECT_EQ(renderer->LastFrameStats().shadowBlobs, 1);
    // Just below the box on screen is ground that the blob darkens.
    int darker = 0;
    for (int y = 0; y < grabber->height; ++y) {
        const int x = grabber->width / 2;
        // Four bytes for each pixel, row after row. The red channel is enough here because the
        // ground is grey.
        const std::size_t i = (static_cast<std::size_t>(y) * grabber->width + x) * 4;
        // The bytes are widened to int before the addition, so 250 + 20 is 270 and does not wrap.
        // A drop of 20 or less is not counted as shadow.
        if (bare[i] > grabber->pixels[i] + 20) ++darker;
    }
    EXPECT_GT(darker, 10);
}

TEST_F(GlRendererTest, AParticleBurstChangesPixelsAndIsOneDrawCall) {
    AddCamera({0.0f, 0.0f, -6.0f});
    RunFrames(1);
    const std::vector<std::uint8_t> before = grabber->pixels;
    // What the scene costs without the effect, so the check below sees only what the particles
    // add.
    const int callsBefore = renderer->LastFrameStats().drawCalls;

    SceneObject& effect = SceneObject::Create("Burst");
    auto& burst = effect.AddComponent<ParticleSystem>();
    burst.Main().startColor = Color{1.0f, 0.5f, 0.0f, 1.0f};
    // Constant ranges leave no chance in speed, lifetime or size, so the covered area varies
    // little between runs.
    burst.Main().startSpeedUnitsPerSecond = ParticleRange::Constant(0.5f);
    burst.Main().startLifetimeSeconds = ParticleRange::Constant(2.0f);
    burst.Main().startSizeUnits = ParticleRange::Constant(0.6f);
    burst.Main().looping = false;
    // With no steady rate, the 40 particles of the burst at time 0 are the only ones.
    burst.Emission().rateOverTimePerSecond = 0.0f;
    burst.Emission().bursts.push_back({0.0f, 40});
    burst.Play();
    RunFrames(3);
    EXPECT_GT(renderer->LastFrameStats().particlesDrawn, 0);
    EXPECT_GT(grabber->CountDifferent(before, 8), 500);
    // One more call for the whole burst, not one for each particle.
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, callsBefore + 1);
}

TEST_F(GlRendererTest, ATrailIsDrawnAsARibbonBehindAMovingObject) {
    AddCamera({0.0f, 0.0f, -8.0f});
    RunFrames(1);
    const std::vector<std::uint8_t> before = grabber->pixels;
    SceneObject& car = SceneObject::Create("Car");
    car.GetTransform().SetPosition({-3.0f, 0.0f, 0.0f});
    auto& trail = car.AddComponent<TrailRenderer>();
    trail.widthUnits = 0.5f;
    trail.color = Color{1.0f, 0.0f, 1.0f, 1.0f};
    // Thirty steps of 0.2 take the object from x = -3 to x = 3, through the centre at step 15. A
    // frame after each step lets the trail follow the path instead of seeing a single jump.
    for (int i = 0; i < 30; ++i) {
        car.GetTransform().Translate({0.2f, 0.0f, 0.0f});
        RunFrames(1);
    }
    EXPECT_GT(grabber->CountDifferent(before, 8), 1000);
    const Rgba middle = grabber->Centre();  // the ribbon passes x = 0 at mid-height
    // The trail is magenta, so red and blue must both stand clear of green. Comparing channels
    // holds even where the ribbon is partly blended with the sky.
    EXPECT_GT(middle[0], middle[1] + 40) << Describe(middle);
    EXPECT_GT(middle[2], middle[1] + 40) << Describe(middle);
}

// The near cases prove that an effect of this size is visible at all. Without them, the zero
// change expected far away could also mean that nothing was drawn.
TEST_F(GlRendererTest, ParticlesAndTrailsShowNearAndVanishIntoTheFogBeyondItsEnd) {
    struct Case {
        const char* name;
        bool trail;              // else a burst of particles
        float distanceUnits;     // from the camera, straight ahead
        bool shows;
    };
    const Case cases[] = {
        {"particles before the fog", false, 4.0f, true},
        {"particles past the fog's end", false, 80.0f, false},
        {"trail before the fog", true, 4.0f, true},
        {"trail past the fog's end", true, 80.0f, false},
    };
    Camera& camera = AddCamera({0.0f, 0.0f, 0.0f});
    // The sky would show behind the effects in its own colours, so it is off and the fog can match
    // a single background colour.
    renderer->Environment().sky.enabled = false;
    FogSettings& fog = renderer->Environment().fog;
    fog.color = camera.backgroundColor;  // wholly fogged, an effect is the background
    fog.startDistanceUnits = 5.0f;
    fog.endDistanceUnits = 50.0f;
    RunFrames(1);
    // Taken after the fog is set up and before any effect exists. All four cases are compared with
    // this one frame.
    const std::vector<std::uint8_t> background = grabber->pixels;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scale is 1 at 4 units and 20 at 80. Something twenty times larger and twenty times
        // further away covers the same pixels, so only the fog can make it vanish.
        const float scale = c.distanceUnits / 4.0f;  // the same size on screen near and far
        SceneObject& effect = SceneObject::Create("Effect");
        // The trail's 15 steps of 0.2 cover 3 units times the scale, so starting at -1.5 leaves it
        // centred in the view.
        effect.GetTransform().SetPosition({-1.5f * scale, 0.0f, c.distanceUnits});
        if (c.trail) {
            auto& trail = effect.AddComponent<TrailRenderer>();
            trail.widthUnits = 0.5f * scale;
            trail.color = Color{1.0f, 0.0f, 1.0f, 1.0f};
            for (int i = 0; i < 15; ++i) {
                effect.GetTransform().Translate({0.2f * scale, 0.0f, 0.0f});
                RunFrames(1);
            }
        } else {
            auto& burst = effect.AddComponent<ParticleSystem>();
            burst.Main().startColor = Color{1.0f, 0.5f, 0.0f, 1.0f};
            // The speed grows with the scale as well, so the burst spreads equally wide on screen
            // near and far.
            burst.Main().startSpeedUnitsPerSecond = ParticleRange::Constant(0.5f * scale);
            burst.Main().startLifetimeSeconds = ParticleRange::Constant(2.0f);
            burst.Main().startSizeUnits = ParticleRange::Constant(0.6f * scale);
            burst.Main().looping = false;
            burst.Emission().rateOverTimePerSecond = 0.0f;
            burst.Emission().bursts.push_back({0.0f, 40});
            burst.Play();
            RunFrames(3);
        }
        const int changed = grabber->CountDifferent(background, 2);
        if (c.shows) {
            EXPECT_GT(changed, 500);
        } else {
            // Exactly zero: a far effect that is fogged only in part would still leave a trace of
            // its own colour.
            EXPECT_EQ(changed, 0);
        }
        SceneObject::Destroy(effect);
        // Runs a frame without the effect, so the next case starts from the plain background.
        RunFrames(1);
    }
}

TEST_F(GlRendererTest, WithoutACameraTheFrameIsClearedToBlack) {
    RunFrames(1);
    EXPECT_EQ(grabber->Centre(), (Rgba{0, 0, 0, 255}));
    // Not even the sky is drawn without a camera, and the clear itself does not count as a draw
    // call.
    EXPECT_EQ(renderer->LastFrameStats().drawCalls, 0);
}

}  // namespace
}  // namespace engine::testing
