// The group split the two composers share, against the plain search that tries every split
// in order: the same groups for every page, with many paragraphs and with joined ones.
#include "print/page_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace rozurazi::print_detail {
namespace {

struct Para {
  int size;
  bool joined;
};

ParagraphPlan PlanOf(const std::vector<Para>& paras) {
  ParagraphPlan plan;
  int used = 0;
  plan.count = static_cast<int>(paras.size());
  for (std::size_t i = 0; i < paras.size(); ++i) {
    plan.paragraphs[i] = {static_cast<std::uint16_t>(used), static_cast<std::uint16_t>(paras[i].size), paras[i].joined};
    used += paras[i].size;
  }
  return plan;
}

// Every split tried in ascending order of its cut points; only a strictly larger product
// replaces the best so far.
std::vector<int> Exhaustive(const std::vector<Para>& paras, int groups) {
  const int p = static_cast<int>(paras.size());
  auto count = [&](int a, int b) {
    int n = 0;
    for (int i = a; i < b; ++i)
      n += paras[static_cast<std::size_t>(i)].size + (i > a && !paras[static_cast<std::size_t>(i)].joined);
    return n;
  };
  std::vector<int> cut(static_cast<std::size_t>(groups) + 1, 0), best;
  cut.back() = p;
  std::int64_t top = -1;
  auto walk = [&](auto& self, int g) -> void {
    if (g == groups) {
      std::int64_t product = 1;
      for (int i = 0; i < groups; ++i)
        product *= count(cut[static_cast<std::size_t>(i)], cut[static_cast<std::size_t>(i + 1)]);
      if (product > top) {
        top = product;
        best = cut;
      }
      return;
    }
    for (int c = cut[static_cast<std::size_t>(g - 1)] + 1; c <= p - (groups - g); ++c) {
      cut[static_cast<std::size_t>(g)] = c;
      self(self, g + 1);
    }
  };
  walk(walk, 1);
  return best;
}

TEST(ChooseGroups, FindsTheSplitThatTryingEveryCandidateInOrderFinds) {
  std::mt19937 random(20261221);
  for (int trial = 0; trial < 2300; ++trial) {
    const int count = 1 + static_cast<int>(random() % (trial < 2000 ? 31 : 60));
    // Small sizes make ties frequent; a few paragraphs continue the one before.
    std::vector<Para> paras;
    for (int i = 0; i < count; ++i)
      paras.push_back({1 + static_cast<int>(random() % (trial % 3 == 0 ? 3 : 20)), i > 0 && random() % 8 == 0});
    for (int groups = 1; groups <= std::min(4, count); ++groups) {
      const GroupPlan plan = ChooseGroups(PlanOf(paras), groups);
      const std::vector<int> expected = Exhaustive(paras, groups);
      const std::vector<int> got(plan.first.begin(), plan.first.begin() + groups + 1);
      ASSERT_EQ(got, expected) << "trial " << trial << ", " << count << " paragraphs, " << groups << " groups";
    }
  }
}

}  // namespace
}  // namespace rozurazi::print_detail
