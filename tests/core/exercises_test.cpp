// The installed exercises: each solution draws its target exactly, and each
// starting script runs but does not match yet.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/examples.h"
#include "run/picture_score.h"
#include "run/target_picture.h"
#include "runtime_fixture.h"

using namespace velinto;
using namespace velinto::test;

namespace {

// The exercises folder in the source tree, holding each starting script, its target beside it and
// a solutions subfolder.
const fs::path kExercises = fs::path(VELINTO_SOURCE_DIR) / "exercises";

class ExercisesTest : public RuntimeTest {};

TEST_F(ExercisesTest, EverySolutionDrawsItsTargetAndEveryStartFallsShort) {
    const std::vector<Example> exercises = ListExamples(kExercises.string());
    // Twelve scripts; the solutions folder is a directory, so it is not listed.
    ASSERT_EQ(exercises.size(), 12u);  // the solutions' folder is not listed
    for (const Example& exercise : exercises) {
        const std::string name = fs::path(exercise.path).filename().string();
        SCOPED_TRACE(name);
        EXPECT_FALSE(exercise.title.empty());
        // Each target is the "<stem>.target.png" beside its starting script.
        const DecodedPicture target = DecodePngFile(TargetPathBeside(exercise.path));

        // The solution has the same file name in the solutions folder.
        const RunResult solved = Run(ReadFile(kExercises / "solutions" / name));
        // An empty log means the run reported no errors.
        EXPECT_FALSE(solved.log) << *solved.log;
        ASSERT_TRUE(solved.picture);
        EXPECT_EQ(solved.picture->width, target.width);
        EXPECT_EQ(solved.picture->height, target.height);
        // Pixel-exact equality, not a score, so any change to the runtime's drawing shows here.
        EXPECT_TRUE(solved.picture->rgba == target.rgba) << "the solution no longer draws the target: "
                                                            "exercises/solutions/render_targets.sh renders it again";

        const RunResult started = Run(ReadFile(exercise.path));
        EXPECT_FALSE(started.log) << *started.log;
        ASSERT_TRUE(started.picture);
        // The starting script must draw at the target's size yet score under 100 percent, so an
        // exercise never starts solved.
        const PictureScore score = ScorePicture(*started.picture, target);
        EXPECT_TRUE(score.sameSize);
        EXPECT_LT(score.Percent(), 100);
    }
}

TEST(TargetPicture, BesideTheScriptOrTheExercises) {
    EXPECT_EQ(TargetPathBeside("/pics/house.php"), "/pics/house.target.png");
    // A lowercase ".php" is replaced, a path without an extension gets the suffix added, and
    // ".PHP" is kept and the suffix appended after it.
    EXPECT_EQ(TargetPathBeside("/pics/house"), "/pics/house.target.png");
    EXPECT_EQ(TargetPathBeside("/pics/house.PHP"), "/pics/house.PHP.target.png");

    const fs::path dir = FreshDirectory("velinto-target");
    const std::string script = (dir / "house.php").string();
    ExerciseTarget target;
    // With no installed target opened, an empty script path gives no path, and neither does a
    // script with nothing beside it.
    EXPECT_EQ(target.PathFor(""), "");
    EXPECT_EQ(target.PathFor(script), "");  // nothing beside it
    target.Open("/installed/exercises/02_house.target.png");
    EXPECT_EQ(target.PathFor(""), "/installed/exercises/02_house.target.png");
    EXPECT_EQ(target.PathFor(script), "/installed/exercises/02_house.target.png");
    WriteFile(dir / "house.target.png", "png");
    // A target beside the script takes priority over the opened installed one, and Forget clears
    // only the installed choice.
    EXPECT_EQ(target.PathFor(script), (dir / "house.target.png").string());  // the teacher's own first
    target.Forget();
    EXPECT_EQ(target.PathFor(""), "");
    fs::remove_all(dir);
}

}  // namespace
