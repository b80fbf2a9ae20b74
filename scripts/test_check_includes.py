#!/usr/bin/env python3
"""The include-order check fails on includes planted into the real tree and passes the tree as it is."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def problems_with(planted):
    return check_includes.check(ROOT, extra=planted)


class IncludeOrderTest(unittest.TestCase):
    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(problems_with({}), [])

    def test_core_including_ui_fails_naming_file_and_line(self):
        problems = problems_with({"core/Planted.cpp": '#include "core/GameManager.h"\n#include "ui/LoadingScreen.h"\n'})
        self.assertEqual(len(problems), 1, problems)
        self.assertTrue(problems[0].startswith('core/Planted.cpp:2: #include "ui/LoadingScreen.h"'), problems[0])

    def test_planted_includes(self):
        cases = [
            # (file, include, fails)
            ("ecs/Planted.h", "core/services/SharedData.h", True),
            ("common/Planted.h", "ecs/EcsExtensions.h", True),
            ("engine/scene/Planted.h", "engine/app/Application.h", True),
            ("engine/core/Planted.h", "engine/scene/GameObject.h", True),
            ("engine/serialize/Planted.h", "engine/scene/GameObject.h", False),
            ("engine/nowhere/Planted.h", "engine/core/Log.h", True),
            ("battle/Planted.cpp", "ui/ScreenSystem.h", True),
            ("battle/Planted.cpp", "ui/ScreenComponents.h", False),
            ("ui/Planted.cpp", "ui/ScreenSystem.h", False),
            ("game/Planted.cpp", "ui/ScreenSystem.h", False),
            ("core/Planted.cpp", "game/Anything.h", True),
            ("tests/core/Planted.cpp", "ui/ScreenController.h", True),
            ("tests/engine/core/Planted.cpp", "engine/app/Application.h", False),
            ("tests/scenarios/Planted.cpp", "game/Anything.h", False),
            ("apps/orv/Planted.cpp", "game/Anything.h", False),
        ]
        for path, target, fails in cases:
            with self.subTest(path=path, target=target):
                problems = problems_with({path: f'#include "{target}"\n'})
                self.assertEqual(bool(problems), fails, problems)
                if fails:
                    self.assertIn(f"{path}:1:", problems[0])


if __name__ == "__main__":
    unittest.main()
