/*
 * Builds each car's mesh from boxes, blocks and cylinders, with x across the car, y up and z
 * towards its front. MakeCarMesh picks one function per model; that function feeds a MeshBuilder
 * with the lower body, the cabin, the model's own details, lights and wheels, then returns the
 * built mesh under its asset name. The helpers know nothing of each other's sizes, so the numbers
 * passed to them must agree: a cabin's bottomY is the top of the body below it, and the lights get
 * the body's full length.
 */
#include "content/art/CarModels.h"

#include <cmath>
#include <numbers>

#include "content/art/MeshBuilder.h"

namespace content::art {
namespace {

using engine::Color;
using engine::Vector3;
using engine::Vector4;

const Color kTyre{0.1f, 0.1f, 0.11f, 1.0f};
const Color kHub{0.72f, 0.74f, 0.78f, 1.0f};
const Color kGlass{0.16f, 0.24f, 0.33f, 1.0f};
const Color kTrim{0.17f, 0.17f, 0.19f, 1.0f};
const Color kHeadlight{1.0f, 0.96f, 0.75f, 1.0f};
const Color kTailLight{0.9f, 0.08f, 0.08f, 1.0f};

// Filled by position in the calls below (radius, frontZ, rearZ, width), so reordering the fields
// would silently reshape every car.
struct Wheels {
    float radius = 0.36f;
    float frontZ = 1.3f;
    float rearZ = -1.3f;
    float width = 0.3f;
};

// The axle height comes from the distance between a ten-sided wheel's centre and its flat face,
// radius * cos(18 degrees). For a radius of 0.36 that is about 0.342, so y is about 0.422 and the
// lowest face lies at 0.08, the clearance. A larger radius lifts the axle and leaves the clearance
// as it is. Changing the number of sides means changing the angle here too.
void AddWheels(MeshBuilder& car, float bodyWidth, const Wheels& wheels) {
    // Ten sides with a flat face at the bottom: the face, not a corner, stands at the clearance.
    const float y = kWheelClearanceUnits + wheels.radius * std::cos(std::numbers::pi_v<float> / 10.0f);
    for (const float side : {-1.0f, 1.0f}) {
        // Tucked a little under the body, the outer face just proud of it.
        const float x = side * (bodyWidth * 0.5f - wheels.width * 0.35f);
        // With a body 1.8 wide and wheels 0.3 wide, x is 0.795 and the outer face stands at 0.945,
        // which is 0.045 beyond the body's side.
        for (const float z : {wheels.frontZ, wheels.rearZ}) {
            car.Cylinder(Axis::X, wheels.radius, wheels.width, {x, y, z}, 10, kTyre);
            // The hub is 0.04 longer than the tyre, so it shows 0.02 beyond each face instead of
            // lying in the same plane and flickering.
            car.Cylinder(Axis::X, wheels.radius * 0.5f, wheels.width + 0.04f, {x, y, z}, 8, kHub);
        }
    }
}

// Head and tail lights on the body's ends at height y, and dark bumpers under them.
void AddLightsAndBumpers(MeshBuilder& car, float width, float length, float y, float bumperY) {
    const float front = length * 0.5f;
    for (const float side : {-1.0f, 1.0f}) {
        // Headlights and tail lights differ in width and centre, yet both end at 0.43 of the car's
        // width from the middle: 0.32 + 0.11 and 0.33 + 0.10.
        car.Box({width * 0.22f, 0.14f, 0.06f}, {side * width * 0.32f, y, front + 0.02f}, kHeadlight);
        car.Box({width * 0.2f, 0.14f, 0.06f}, {side * width * 0.33f, y, -front - 0.02f}, kTailLight);
    }
    // Each bumper reaches 0.04 past the end of the body and 0.02 past each side, the rest of it
    // sinking into the body.
    car.Box({width + 0.04f, 0.16f, 0.16f}, {0.0f, bumperY, front - 0.04f}, kTrim);
    car.Box({width + 0.04f, 0.16f, 0.16f}, {0.0f, bumperY, -front + 0.04f}, kTrim);
}

// The lower body: a slab whose top edges are drawn in a little, from bottomY to topY.
void AddBody(MeshBuilder& car, float width, float length, float bottomY, float topY, const Color& color) {
    // A Block takes a lower and an upper rectangle as {min x, min z, max x, max z}. The front is
    // drawn in by 0.1 and the rear by 0.08, so a body 3.8 long has a top from -1.82 to 1.8;
    // whatever stands on it should stay within that.
    const float w = width * 0.5f, l = length * 0.5f;
    car.Block({-w, -l, w, l}, bottomY, {-w + 0.06f, -l + 0.08f, w - 0.06f, l - 0.1f}, topY, color);
}

// Windows and roof: a glass block sloping in towards the top, capped by a roof in the body's
// colour. rearZ..frontZ is the cabin's foot on the body; the slopes pull the top in.
void AddCabin(MeshBuilder& car, float width, float bottomY, float topY, float rearZ, float frontZ, float frontSlope,
              float rearSlope, const Color& roof) {
    const float w = width * 0.5f;
    const float inset = 0.14f;
    // The topmost 0.07 is the roof. It starts from the very rectangle the glass ends with, so the
    // two meet without a gap; change both calls together. For the hatchback the foot runs from
    // -1.8 to 0.55, the glass ends at -1.68 to 0 and the roof closes at -1.65 to -0.03. The two
    // slopes plus 0.06 must stay below the foot's length, or the roof's front and rear edges would
    // cross.
    const float glassTop = topY - 0.07f;
    car.Block({-w, rearZ, w, frontZ}, bottomY, {-w + inset, rearZ + rearSlope, w - inset, frontZ - frontSlope}, glassTop,
              kGlass);
    car.Block({-w + inset, rearZ + rearSlope, w - inset, frontZ - frontSlope}, glassTop,
              {-w + inset + 0.03f, rearZ + rearSlope + 0.03f, w - inset - 0.03f, frontZ - frontSlope - 0.03f}, topY, roof);
}

std::shared_ptr<engine::Mesh> Hatchback(Detail detail) {
    const Color body{0.13f, 0.45f, 0.95f, 1.0f};
    MeshBuilder car(detail);
    AddBody(car, 1.8f, 3.8f, 0.3f, 0.95f, body);
    AddCabin(car, 1.7f, 0.95f, 1.6f, -1.8f, 0.55f, 0.55f, 0.12f, body);
    // One box right through the body makes the line on both sides at once; at 1.84 wide it stands
    // clear of the 1.8 body.
    car.Box({1.84f, 0.1f, 3.7f}, {0.0f, 0.62f, 0.0f}, Shade(body, 0.35f));  // a pale belt line
    AddLightsAndBumpers(car, 1.8f, 3.8f, 0.78f, 0.4f);
    AddWheels(car, 1.8f, {0.36f, 1.2f, -1.2f, 0.3f});
    return car.Build("car_hatchback");
}

std::shared_ptr<engine::Mesh> Taxi(Detail detail) {
    const Color body{1.0f, 0.78f, 0.05f, 1.0f};
    MeshBuilder car(detail);
    AddBody(car, 1.85f, 4.3f, 0.3f, 0.95f, body);
    AddCabin(car, 1.75f, 0.95f, 1.55f, -1.15f, 0.85f, 0.5f, 0.35f, body);
    // Chequered band along both sides and the roof sign.
    for (int i = 0; i < 8; ++i) {
        const Color square = i % 2 == 0 ? kTrim : Color{1.0f, 1.0f, 1.0f, 1.0f};
        // Squares 0.5 long at steps of 0.5 lie end to end: centres from -1.75 to 1.75 cover -2 to
        // 2, inside the body's 4.3. A change to the length, the step or the count needs the others
        // adjusted.
        const float z = -1.75f + static_cast<float>(i) * 0.5f;
        car.Box({1.87f, 0.14f, 0.5f}, {0.0f, 0.72f, z}, square);
    }
    // The sign's foot is at 1.55, the cabin's topY, so it has to move with the roof.
    car.Block({-0.35f, -0.25f, 0.35f, 0.15f}, 1.55f, {-0.3f, -0.22f, 0.3f, 0.12f}, 1.8f, Color{1.0f, 1.0f, 0.92f, 1.0f});
    AddLightsAndBumpers(car, 1.85f, 4.3f, 0.8f, 0.4f);
    AddWheels(car, 1.85f, {0.36f, 1.35f, -1.35f, 0.3f});
    return car.Build("car_taxi");
}

std::shared_ptr<engine::Mesh> Police(Detail detail) {
    const Color white{0.96f, 0.97f, 1.0f, 1.0f};
    const Color navy{0.07f, 0.12f, 0.35f, 1.0f};
    MeshBuilder car(detail);
    AddBody(car, 1.85f, 4.4f, 0.3f, 0.92f, navy);
    car.Box({1.88f, 0.3f, 1.7f}, {0.0f, 0.8f, 0.1f}, white);  // white doors
    AddCabin(car, 1.75f, 0.92f, 1.52f, -1.2f, 0.8f, 0.5f, 0.4f, white);
    // The lamps are 0.14 high and centred at 1.59, so they rest on the roof at 1.52. Centres at
    // 0.26 either side leave a gap of 0.02 between red and blue.
    car.Box({0.5f, 0.14f, 0.3f}, {-0.26f, 1.59f, -0.2f}, Color{1.0f, 0.1f, 0.1f, 1.0f});
    car.Box({0.5f, 0.14f, 0.3f}, {0.26f, 1.59f, -0.2f}, Color{0.1f, 0.35f, 1.0f, 1.0f});
    AddLightsAndBumpers(car, 1.85f, 4.4f, 0.78f, 0.4f);
    AddWheels(car, 1.85f, {0.36f, 1.4f, -1.35f, 0.3f});
    return car.Build("car_police");
}

std::shared_ptr<engine::Mesh> Sports(Detail detail) {
    const Color body{0.92f, 0.1f, 0.08f, 1.0f};
    const Color stripe{1.0f, 1.0f, 1.0f, 1.0f};
    MeshBuilder car(detail);
    // Low wedge: the nose lower than the tail.
    car.Block({-0.98f, -2.2f, 0.98f, 2.2f}, 0.26f, {-0.9f, -2.1f, 0.9f, 1.9f}, 0.75f, body);
    car.Block({-0.9f, 1.2f, 0.9f, 2.0f}, 0.75f, {-0.86f, 1.3f, 0.86f, 1.6f}, 0.78f, body);
    AddCabin(car, 1.6f, 0.75f, 1.2f, -1.2f, 0.75f, 0.75f, 0.5f, body);
    car.Box({0.35f, 0.03f, 4.2f}, {0.0f, 0.76f, 0.0f}, stripe);
    car.Box({1.9f, 0.08f, 0.45f}, {0.0f, 1.12f, -1.95f}, kTrim);  // rear wing on two posts
    // The posts run from 0.74 to 1.1, starting just inside the body's top at 0.75 and ending
    // inside the wing, whose underside is at 1.08.
    for (const float side : {-0.6f, 0.6f}) car.Box({0.08f, 0.36f, 0.1f}, {side, 0.92f, -1.95f}, kTrim);
    AddLightsAndBumpers(car, 1.96f, 4.4f, 0.6f, 0.34f);
    // A width of 2.0 against the body's 1.96 sets the wheels out a further 0.02 on each side.
    AddWheels(car, 2.0f, {0.38f, 1.4f, -1.4f, 0.36f});
    return car.Build("car_sports");
}

std::shared_ptr<engine::Mesh> Pickup(Detail detail) {
    const Color body{0.2f, 0.68f, 0.32f, 1.0f};
    MeshBuilder car(detail);
    // The top at 1.1 is also the bed's level; the cabin, the floor and the walls are all placed
    // from it.
    AddBody(car, 2.0f, 4.8f, 0.4f, 1.1f, body);
    AddCabin(car, 1.9f, 1.1f, 1.85f, -0.35f, 1.15f, 0.4f, 0.05f, body);
    // The open bed: a dark floor with low side walls behind the cab.
    car.Box({1.8f, 0.04f, 1.9f}, {0.0f, 1.12f, -1.35f}, kTrim);
    // The side walls run from -2.35 to -0.35, where the cabin's foot begins, so bed and cab join.
    // Moving the cab means moving these and the floor.
    for (const float side : {-0.95f, 0.95f}) car.Box({0.1f, 0.35f, 2.0f}, {side, 1.27f, -1.35f}, Shade(body, -0.2f));
    car.Box({2.0f, 0.35f, 0.1f}, {0.0f, 1.27f, -2.35f}, Shade(body, -0.2f));
    car.Box({1.9f, 0.12f, 0.12f}, {0.0f, 1.95f, 0.6f}, kTrim);  // roof bar with lamps
    // The bar's front face is at 0.66, and the lamps begin exactly there.
    for (const float x : {-0.5f, 0.0f, 0.5f}) car.Box({0.22f, 0.14f, 0.06f}, {x, 1.95f, 0.69f}, kHeadlight);
    AddLightsAndBumpers(car, 2.0f, 4.8f, 0.9f, 0.5f);
    // The wheels are placed for a width of 2.1 on a body of 2.0, so their outer faces stand 0.11
    // beyond its sides.
    AddWheels(car, 2.1f, {0.46f, 1.55f, -1.5f, 0.4f});
    return car.Build("car_pickup");
}

std::shared_ptr<engine::Mesh> Coupe(Detail detail) {
    const Color body{0.48f, 0.2f, 0.72f, 1.0f};
    const Color gold{0.98f, 0.78f, 0.25f, 1.0f};
    MeshBuilder car(detail);
    AddBody(car, 1.9f, 4.5f, 0.28f, 0.82f, body);
    // The raised bonnet starts at 0.9, exactly where the cabin's foot ends.
    car.Block({-0.9f, 0.9f, 0.9f, 2.1f}, 0.82f, {-0.85f, 1.0f, 0.85f, 1.8f}, 0.9f, body);  // long bonnet
    // The long rear slope of 0.8 gives the fastback outline: the glass climbs from -1.6 to -0.8.
    AddCabin(car, 1.72f, 0.82f, 1.32f, -1.6f, 0.9f, 0.7f, 0.8f, body);
    for (const float side : {-0.96f, 0.96f}) car.Box({0.04f, 0.08f, 4.3f}, {side, 0.62f, 0.0f}, gold);
    car.Box({1.6f, 0.06f, 0.3f}, {0.0f, 0.92f, -2.1f}, gold);  // ducktail
    AddLightsAndBumpers(car, 1.9f, 4.5f, 0.66f, 0.36f);
    AddWheels(car, 1.98f, {0.37f, 1.45f, -1.4f, 0.34f});
    return car.Build("car_coupe");
}

std::shared_ptr<engine::Mesh> Saloon(Detail detail) {
    const Color body{0.82f, 0.16f, 0.28f, 1.0f};
    MeshBuilder car(detail);
    AddBody(car, 1.85f, 4.5f, 0.3f, 0.9f, body);
    // The foot from -1.1 to 0.85 leaves about 1.07 of the body's top free behind as a boot and 1.3
    // in front as a bonnet.
    AddCabin(car, 1.75f, 0.9f, 1.5f, -1.1f, 0.85f, 0.55f, 0.5f, body);
    AddLightsAndBumpers(car, 1.85f, 4.5f, 0.75f, 0.4f);
    AddWheels(car, 1.85f, {0.36f, 1.45f, -1.4f, 0.3f});
    return car.Build("car_saloon");
}

std::shared_ptr<engine::Mesh> Van(Detail detail) {
    const Color body{0.12f, 0.62f, 0.66f, 1.0f};
    const Color white{0.95f, 0.95f, 0.93f, 1.0f};
    MeshBuilder car(detail);
    // A tall box with a short sloping nose; windows only at the front and along the cab.
    AddBody(car, 2.0f, 5.0f, 0.35f, 1.05f, body);
    // The load box and the cab's roof both end at height 2.3 and z 1.2, so the top runs on without
    // a step.
    car.Block({-1.0f, -2.5f, 1.0f, 1.3f}, 1.05f, {-0.96f, -2.46f, 0.96f, 1.2f}, 2.3f, white);
    // Only the front leans: the foot reaches 2.3, the top 1.75, while the rear edge stays at 1.3
    // against the load box.
    car.Block({-1.0f, 1.3f, 1.0f, 2.3f}, 1.05f, {-0.9f, 1.3f, 0.9f, 1.75f}, 2.0f, kGlass);
    car.Block({-0.92f, 1.25f, 0.92f, 1.75f}, 2.0f, {-0.92f, 1.2f, 0.92f, 1.5f}, 2.3f, white);
    for (const float side : {-1.0f, 1.0f}) car.Box({0.04f, 0.5f, 0.9f}, {side * 0.99f, 1.55f, 0.75f}, kGlass);
    car.Box({2.02f, 0.22f, 3.6f}, {0.0f, 1.55f, -0.7f}, body);  // the firm's stripe
    AddLightsAndBumpers(car, 2.0f, 5.0f, 0.85f, 0.45f);
    AddWheels(car, 2.0f, {0.4f, 1.6f, -1.6f, 0.34f});
    return car.Build("car_van");
}

std::shared_ptr<engine::Mesh> Bus(Detail detail) {
    const Color body{1.0f, 0.55f, 0.08f, 1.0f};
    const Color roof{0.95f, 0.95f, 0.92f, 1.0f};
    MeshBuilder car(detail);
    constexpr float kLength = 8.0f, kWidth = 2.3f;
    AddBody(car, kWidth, kLength, 0.4f, 1.4f, body);
    // The glass fills the heights 1.4 to 2.4, from the body's top to the roof's foot, and its z
    // range of -4 to 3.8 is the roof's too.
    car.Box({kWidth, 1.0f, kLength - 0.2f}, {0.0f, 1.9f, -0.1f}, kGlass);  // the band of windows
    car.Block({-kWidth * 0.5f, -kLength * 0.5f, kWidth * 0.5f, kLength * 0.5f - 0.2f}, 2.4f,
              {-kWidth * 0.5f + 0.08f, -kLength * 0.5f + 0.1f, kWidth * 0.5f - 0.08f, kLength * 0.5f - 0.35f}, 2.75f, roof);
    for (int i = 0; i < 6; ++i) {  // pillars between the windows
        // Six pillars at steps of 1.3 stand from -3.5 to 3.0. Each is centred on the side plane,
        // so half of its 0.05 thickness shows outside the glass.
        const float z = -3.5f + static_cast<float>(i) * 1.3f;
        for (const float side : {-1.0f, 1.0f}) car.Box({0.05f, 1.0f, 0.16f}, {side * kWidth * 0.5f, 1.9f, z}, body);
    }
    car.Box({kWidth + 0.02f, 0.14f, kLength}, {0.0f, 1.0f, 0.0f}, roof);
    AddLightsAndBumpers(car, kWidth, kLength, 0.9f, 0.5f);
    AddWheels(car, kWidth, {0.5f, 2.6f, -2.5f, 0.4f});
    return car.Build("car_bus");
}

}  // namespace

// These strings repeat the names the builders above give to Build; change both together.
std::string_view CarAssetName(CarModel model) {
    switch (model) {
        case CarModel::Hatchback: return "car_hatchback";
        case CarModel::Taxi: return "car_taxi";
        case CarModel::Police: return "car_police";
        case CarModel::Sports: return "car_sports";
        case CarModel::Pickup: return "car_pickup";
        case CarModel::Coupe: return "car_coupe";
        case CarModel::Saloon: return "car_saloon";
        case CarModel::Van: return "car_van";
        case CarModel::Bus: return "car_bus";
    }
    // Reached only by a value outside the enumeration, such as a bad cast. MakeCarMesh falls back
    // to the hatchback as well, so name and mesh still agree.
    return "car_hatchback";
}

// The switch has no default, so compilers that check enumerations can warn when a new model lacks
// a case.
std::shared_ptr<engine::Mesh> MakeCarMesh(CarModel model, Detail detail) {
    switch (model) {
        case CarModel::Hatchback: return Hatchback(detail);
        case CarModel::Taxi: return Taxi(detail);
        case CarModel::Police: return Police(detail);
        case CarModel::Sports: return Sports(detail);
        case CarModel::Pickup: return Pickup(detail);
        case CarModel::Coupe: return Coupe(detail);
        case CarModel::Saloon: return Saloon(detail);
        case CarModel::Van: return Van(detail);
        case CarModel::Bus: return Bus(detail);
    }
    return Hatchback(detail);
}

}  // namespace content::art
