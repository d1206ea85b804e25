// Each model's own error as typed: the validation's sets by name, one
// model's sd after another, and what is refused.
#include "run/modelsdtext.h"

#include <gtest/gtest.h>

#include "model/modelerror.h"

namespace {

using quorvex::PerModel;
using quorvex::ValidationSet;
using quorvex::validationsd;

TEST(ModelSdText, SetsAndModelsAsTyped) {
    const PerModel whole = validationsd(ValidationSet::whole), inrange = validationsd(ValidationSet::inrange);
    const struct {
        const char* text;
        PerModel sd;
        const char* described;
    } cases[] = {
        {"whole", whole, "whole"},
        {"in-range", inrange, "in-range"},
        {"none", {0, 0, 0, 0}, "none"},
        {"thermo=0.5,kc1991=0.4", {0.5, 0.4, whole[2], whole[3]}, "thermo=0.5,kc1991=0.4,b2018=0.379,on2018=0.556"},
        // Each item after the last: a set, then one model's own.
        {"in-range, V2018=0.8", {0.8, inrange[1], inrange[2], inrange[3]},
         "thermo=0.8,kc1991=0.508,b2018=0.4,on2018=0.571"},
        {"ON2018=1e-1,None", {0, 0, 0, 0}, "none"},
        {"b2018=0", {whole[0], whole[1], 0, whole[3]}, "thermo=0.597,kc1991=0.548,b2018=0,on2018=0.556"},
    };
    for (const auto& c : cases) {
        const std::optional<PerModel> sd = parsemodelsd(c.text);
        ASSERT_TRUE(sd) << c.text;
        EXPECT_EQ(*sd, c.sd) << c.text;
        EXPECT_EQ(describemodelsd(*sd), c.described) << c.text;
        EXPECT_EQ(parsemodelsd(c.described), sd) << "reads back, " << c.text;
    }
    EXPECT_EQ(listmodelsd(whole), "V2018 0.597, KC1991 0.548, B2018 0.379, ON2018 0.556");
}

TEST(ModelSdText, Refused) {
    for (const char* text : {"", "all", "thermo", "thermo=", "thermo=-0.1", "thermo=nan", "thermo=inf", "thermo=1e400",
                             "melts=0.5", "whole,", ",whole", "thermo=0.5;kc1991=0.4", "thermo =0.5"})
        EXPECT_FALSE(parsemodelsd(text)) << text;
}

}  // namespace
