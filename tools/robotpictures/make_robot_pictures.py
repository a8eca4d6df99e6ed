#!/usr/bin/env python3
"""Draws the built-in humanoid pictures and writes the built-in robot definitions.

The servo window's picture is 340 x 438 pixels, the zero window's 564 x 422. Each shows a
humanoid seen from the front; the definitions place every servo's control beside its joint,
with a leader line from the control to the joint, so pictures and layouts come from one
table here. Run from the repository root:  python3 tools/robotpictures/make_robot_pictures.py
The pictures go beside the definitions into resources/user as GIF files (the layout maker
offers bitmap, JPEG and GIF files of that folder); the IDE's windows also compile the two
Gantrel pictures in as their built-in pictures. Needs ImageMagick's `convert`.
"""
import os
import subprocess

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
USER = os.path.join(ROOT, "resources", "user")

SLIDER_W, SLIDER_H = 76, 27   # the servo window's sliders (1140 x 405 twips)
UPDOWN_W, UPDOWN_H = 55, 15   # the zero window's up/downs (825 x 225 twips)


def joints(kind, cx, top, s):
    """Joint points of the robot, by servo number; the robot's left is the picture's right."""
    def p(dx, dy):
        return (round(cx + dx * s), round(top + dy * s))
    pts = {}
    if kind == "gantrel":
        for side, sign, arm0, leg0 in (("L", 1, 6, 0), ("R", -1, 12, 18)):
            pts[arm0] = p(sign * 50, 64)       # shoulder pitch
            pts[arm0 + 1] = p(sign * 58, 86)   # shoulder roll
            pts[arm0 + 2] = p(sign * 62, 130)  # elbow
            pts[leg0] = p(sign * 22, 168)      # hip roll
            pts[leg0 + 1] = p(sign * 24, 196)  # hip pitch
            pts[leg0 + 2] = p(sign * 25, 258)  # knee
            pts[leg0 + 3] = p(sign * 25, 318)  # ankle pitch
            pts[leg0 + 4] = p(sign * 25, 336)  # ankle roll
    else:
        for side, sign, arm0, leg0 in (("L", 1, 6, 0), ("R", -1, 12, 18)):
            pts[arm0] = p(sign * 52, 90)
            pts[arm0 + 1] = p(sign * 62, 112)
            pts[arm0 + 2] = p(sign * 66, 156)
            pts[leg0] = p(sign * 22, 196)
            pts[leg0 + 1] = p(sign * 24, 236)
            pts[leg0 + 2] = p(sign * 25, 290)
            pts[leg0 + 3] = p(sign * 25, 330)
    return pts


def body(kind, cx, top, s, fill, edge):
    """MVG primitives of the robot's body."""
    def r(x0, y0, x1, y1, rad=6):
        return "roundrectangle %d,%d %d,%d %d,%d" % (
            round(cx + x0 * s), round(top + y0 * s), round(cx + x1 * s), round(top + y1 * s),
            max(2, round(rad * s)), max(2, round(rad * s)))
    out = ["stroke '%s'" % edge, "stroke-width 2", "fill '%s'" % fill]
    if kind == "gantrel":
        out += [r(-20, 0, 20, 38, 9), r(-7, 38, 7, 50, 2),                 # head, neck
                "fill '#2f4f6f'", r(-13, 12, 13, 22, 3), "fill '%s'" % fill,  # visor
                r(-44, 50, 44, 150, 10), r(-30, 150, 30, 176, 6)]           # torso, hips
        for sign in (1, -1):
            out += [r(min(sign * 44, sign * 68), 56, max(sign * 44, sign * 68), 76, 8),   # shoulder
                    r(min(sign * 52, sign * 70), 76, max(sign * 52, sign * 70), 124, 6),  # upper arm
                    r(min(sign * 54, sign * 72), 124, max(sign * 54, sign * 72), 176, 6),  # forearm
                    r(min(sign * 55, sign * 71), 176, max(sign * 55, sign * 71), 192, 6),  # hand
                    r(min(sign * 12, sign * 38), 176, max(sign * 12, sign * 38), 252, 6),  # thigh
                    r(min(sign * 13, sign * 37), 262, max(sign * 13, sign * 37), 326, 6),  # shin
                    r(min(sign * 6, sign * 48), 340, max(sign * 6, sign * 48), 352, 4)]    # foot
    else:
        out += ["circle %d,%d %d,%d" % (cx, round(top + 40 * s), cx, round(top + 4 * s)),     # big head
                "fill '#2f4f6f'", "circle %d,%d %d,%d" % (round(cx - 13 * s), round(top + 40 * s),
                                                          round(cx - 13 * s), round(top + 33 * s)),
                "circle %d,%d %d,%d" % (round(cx + 13 * s), round(top + 40 * s),
                                        round(cx + 13 * s), round(top + 33 * s)),
                "fill '%s'" % fill, r(-40, 78, 40, 176, 16), r(-30, 176, 30, 204, 8)]
        for sign in (1, -1):
            out += [r(min(sign * 40, sign * 66), 82, max(sign * 40, sign * 66), 102, 8),
                    r(min(sign * 54, sign * 74), 102, max(sign * 54, sign * 74), 150, 7),
                    r(min(sign * 56, sign * 76), 150, max(sign * 56, sign * 76), 196, 7),
                    r(min(sign * 12, sign * 38), 204, max(sign * 12, sign * 38), 284, 7),
                    r(min(sign * 13, sign * 37), 294, max(sign * 13, sign * 37), 336, 7),
                    r(min(sign * 4, sign * 50), 336, max(sign * 4, sign * 50), 350, 5)]
    return out


def layout(pts, left_x, right_x, cw, ch, arm_y, leg_y, pitch):
    """Control places: the robot's right side (servos 12.., 18..) in the picture's left column."""
    places = {}
    for first, x, y0 in ((12, left_x, arm_y), (6, right_x, arm_y), (18, left_x, leg_y), (0, right_x, leg_y)):
        k = 0
        for n in range(first, first + 6):
            if n in pts:
                places[n] = (x, y0 + k * pitch)
                k += 1
    return places


def draw(path, size, kind, cx, top, s, places, cw, ch, numbers):
    w, h = size
    pts = joints(kind, cx, top, s)
    mvg = ["viewbox 0 0 %d %d" % (w, h), "fill '#eef2f6'", "rectangle 0,0 %d,%d" % (w - 1, h - 1),
           "stroke '#c8d2dc'", "stroke-width 1"]
    for gy in range(0, h, 24):
        mvg.append("line 0,%d %d,%d" % (gy, w, gy))
    mvg += body(kind, cx, top, s, "#d7dee6" if kind == "gantrel" else "#f2d9a6", "#44566a")
    mvg += ["stroke '#7a8a9a'", "stroke-width 1", "stroke-dasharray 3 2", "fill none"]
    for n, (x, y) in places.items():
        jx, jy = pts[n]
        ax = x + cw if x < cx else x
        mvg.append("line %d,%d %d,%d" % (ax, y + ch // 2, jx, jy))
    mvg += ["stroke-dasharray", "stroke '#1d3550'", "stroke-width 1", "fill '#e0483c'"]
    for n, (jx, jy) in pts.items():
        mvg.append("circle %d,%d %d,%d" % (jx, jy, jx + 4, jy))
    if numbers:
        mvg += ["stroke none", "fill '#1d3550'", "font-size 11", "font DejaVu-Sans-Bold"]
        for n, (x, y) in places.items():
            tx = x - 20 if x < cx else x + cw + 5
            mvg.append("text %d,%d '%d'" % (tx, y + ch - 3, n))
    subprocess.run(["convert", "-size", "%dx%d" % (w, h), "xc:#eef2f6", "-draw", "\n".join(mvg[1:]),
                    "-strip", "+dither", "-colors", "256", path], check=True)


def number(v):
    return str(v) if v < 0 else " " + str(v)


def definition(kind, servo_places, zero_places, robot_pic, zero_pic):
    pairs = {}
    for a, b in ((6, 12), (0, 18)):
        for k in range(6):
            pairs[a + k], pairs[b + k] = b + k, a + k
    lines = ["[PICTURE]", "Robot=" + robot_pic, "Zero=" + zero_pic]
    for i in range(24):
        use = i in servo_places
        left, top = servo_places.get(i, (8 if i < 12 else 88, 8 + 28 * (i % 12)))
        zl, zt = zero_places.get(i, (12 if i < 12 else 72, 12 + 16 * (i % 12)))
        opp = pairs[i] if use and pairs[i] in servo_places else i
        lines += ["[MOTOR%d_PROPERTY]" % i, "MotorNo=" + number(i), "MotorGroup=" + number(i // 6),
                  "MotorLeft=" + number(left), "MotorTop=" + number(top), "MotorUse=" + ("1" if use else "0"),
                  "MotorOpp=" + number(opp), "ZeroLeft=" + number(zl), "ZeroTop=" + number(zt)]
    return "\r\n".join(lines) + "\r\n"


def main():
    os.makedirs(USER, exist_ok=True)
    for kind in ("gantrel", "pimu"):
        servo_name, zero_name = kind + "_servo.gif", kind + "_zero.gif"
        servo_pic, zero_pic = os.path.join(USER, servo_name), os.path.join(USER, zero_name)
        # Servo window: sliders in two columns beside the robot.
        sp = joints(kind, 170, 22, 1.12)
        servo_places = layout(sp, 4, 260, SLIDER_W, SLIDER_H, 64 if kind == "gantrel" else 96,
                              214 if kind == "gantrel" else 236, 31)
        draw(servo_pic, (340, 438), kind, 170, 22, 1.12, servo_places, SLIDER_W, SLIDER_H, False)
        # Zero window: up/downs with their servo numbers; the bottom strip stays free for the
        # window's buttons.
        zp = joints(kind, 282, 8, 0.92)
        zero_places = layout(zp, 140, 370, UPDOWN_W, UPDOWN_H, 50 if kind == "gantrel" else 76, 160, 22)
        draw(zero_pic, (564, 422), kind, 282, 8, 0.92, zero_places, UPDOWN_W, UPDOWN_H, True)
        with open(os.path.join(USER, kind + ".dat"), "w", newline="") as f:
            f.write(definition(kind, servo_places, zero_places, servo_name, zero_name))


if __name__ == "__main__":
    main()
