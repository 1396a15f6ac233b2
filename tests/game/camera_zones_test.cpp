// The camera's blocking zones push the view out of them, zone by zone in
// list order; the listed zones' boxes follow the view in view pixels.
#include "game_test_support.h"

namespace game_test {
namespace {

constexpr int32_t kPx = 256;
constexpr int32_t kView = 320 * kPx;  // the view's side in world units

class CameraZonesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartCanvas();
    camera = NewEntity();
    camera->type = Entity::kTypeBackground;
    G().backgroundEntity = camera;
  }
  // A trigger zone of `kind` with a box, or a zone of kind 10 with zoneRect.
  Entity* Zone(int32_t kind, std::initializer_list<int32_t> rect, int32_t type = Entity::kTypeTriggerZone) {
    Entity* e = NewEntity();
    e->type = type;
    // Later zones one pixel further right, so that they sort after.
    e->x = (made++) * kPx;
    e->params = NewIntArray(15);
    e->params->Set(0, kind);
    IntArray* r = NewIntArray(4);
    int32_t i = 0;
    for (int32_t v : rect) r->Set(i++, v);
    if (kind == 10) {
      e->zoneRect = r;
      Entity::addToZones(e);
    } else {
      e->box = r;
      Entity::addToWorld(e);
    }
    return e;
  }
  // A map of w x h tiles of 16 pixels for a 320 x 287 view, layer 1
  // measured from the bottom when fromBottom.
  void Map(int32_t w, int32_t h, bool fromBottom) {
    CvLibPlayer::initTileMap(320, 287, 16, 16);
    ByteArray* size = NewByteArray(4);
    size->Set(0, static_cast<int8_t>(w));
    size->Set(2, static_cast<int8_t>(h));
    ByteArray* map = NewByteArray(w * h);
    CvLibPlayer::loadLayer(1, size, map, nullptr, nullptr, false,
                           fromBottom ? CvLibPlayer::kAnchorBottom : 16, 0, 0);
    log.Take();
  }
  std::vector<int32_t> Box(const Entity* e) {
    std::vector<int32_t> out;
    for (int32_t i = 0; e->box && i < 4; ++i) out.push_back(e->box->Get(i));
    return out;
  }
  Entity* camera = nullptr;
  int32_t made = 0;
};

TEST_F(CameraZonesTest, OnlyCameraBlockingZonesPushTheCamera) {
  struct Case {
    const char* what;
    int32_t type, kind;
    int32_t outY;
  };
  // A wide zone across the lower half of the view at (0, 0).
  const Case cases[] = {
      {"a blocking zone", Entity::kTypeTriggerZone, 8, 200 * kPx - kView},
      {"a zone of another kind", Entity::kTypeTriggerZone, 9, 0},
      {"a prop with a kind-8 first parameter", Entity::kTypeStaticProp, 8, 0},
  };
  for (const Case& c : cases) {
    Entity::removeAll();
    G().backgroundEntity = camera;
    camera->x = camera->y = 0;
    Zone(c.kind, {0, 200 * kPx, kView, 210 * kPx}, c.type);
    cGame::clampCameraToZones();
    EXPECT_EQ(camera->x, 0) << c.what;
    EXPECT_EQ(camera->y, c.outY) << c.what;
  }
}

TEST_F(CameraZonesTest, EachZoneSeesTheCameraWhereTheZonesBeforeItLeftIt) {
  // The first, a wall in the right half, moves the view left by 70 px;
  // the second lies left of the view's old edge and so now pushes it back.
  Zone(8, {250 * kPx, 0, 260 * kPx, kView});
  Zone(8, {-80 * kPx, 0, -60 * kPx, kView});
  cGame::clampCameraToZones();
  EXPECT_EQ(camera->x, -60 * kPx) << "pushed right by the second zone after the first moved it";
  EXPECT_EQ(camera->y, 0);
  // Without a camera there is nothing to push.
  G().backgroundEntity = nullptr;
  cGame::clampCameraToZones();
  EXPECT_EQ(log.Take(), Lines{});
}

TEST_F(CameraZonesTest, ListedZonesGetTheirRectangleInViewPixels) {
  struct Case {
    bool fromBottom;
    int32_t viewX, viewY;
    std::vector<int32_t> box;
  };
  // A 40 x 36 tile map: 640 x 576 pixels; the view is 320 x 287.
  const Case cases[] = {
      {false, 0, 0, {32, 48, 96, 112}},
      {false, 20, 30, {12, 18, 76, 82}},
      // A layer measured from the bottom gives its origin back the same way.
      {true, 20, 30, {12, 18, 76, 82}},
  };
  for (const Case& c : cases) {
    Entity::removeAll();
    W().zoneList = nullptr;
    Map(40, 36, c.fromBottom);
    CvLibPlayer::setLayerPosition(1, c.viewX, c.viewY);
    Entity* zone = Zone(10, {32, 48, 96, 112});
    ASSERT_EQ(zone->box, nullptr) << "a listed zone is read without a box";
    cGame::updateTriggerScreenBoxes();
    EXPECT_EQ(Box(zone), c.box) << c.viewX << "," << c.viewY << (c.fromBottom ? " from the bottom" : "");
    EXPECT_EQ(zone->zoneRect->Get(0), 32) << "the rectangle itself stays";
  }
  EXPECT_EQ(log.Take(), Lines{});
}

}  // namespace
}  // namespace game_test
