# Level generator: writes the four gameplay scenes assets/scenes/Gameplay_1..4.yaml (fifteen
# levels) from the tables below and the prefabs of gen_prefabs.py. The YAML it writes is
# committed and is what the game loads; edit this script, rerun it and check the diff.
import os
import sys
import random
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import *
S = ROOT + '/scenes/'

SCENES = [
  ('Gameplay_1', 0, 4, 1, 'day', 'The Crash Site'),
  ('Gameplay_2', 4, 5, 2, 'wet day', 'The Flooded Valley'),
  ('Gameplay_3', 9, 3, 3, 'night', 'The Relay Station'),
  ('Gameplay_4', 12, 3, 4, 'wet night', 'The Storm Road'),
]
TITLES = ['Crash Site', 'Broken Ground', 'Signal Beacons', 'Lamp Alley', 'Riverbank', 'Stray Tracks',
          'Mud Trenches', 'Flood Markers', 'Giant\'s Meadow', 'Perimeter Fence', 'Control Room', 'Dark Yard',
          'Checkpoint Road', 'The Hunt', 'Last Stand']
DIALOGS = [
  [('Mayday, mayday... Can anyone hear me?', 'I hear you. The pilot is down but breathing.'),
   ('Get clear of the wreck. There is a guard post to the north.', 'Understood. Heading for the green beacon.')],
  [('The ground here is unstable. Watch your step.', 'Something just cracked under me!'),
   ('Keep moving. Two patrols ahead.', 'Copy. Staying in cover.')],
  [('Light the three beacons to open the exit.', 'Three blue rings. On it.'),
   ('Crawlers nest in this field. Do not let them touch you.', 'They hurt. Noted.')],
  [('The street lamps are failing. Use the dark.', 'I can barely see the patrols.'),
   ('The exit is at the end of the alley.', 'Moving.')],
  [('Rain is coming in. The river is rising.', 'Footing is bad, but it hides my steps.'),
   ('Three soldiers sweep the bank.', 'I will slip past.')],
  [('A stray has picked up your scent.', 'It just follows me. Friendly, I think.'),
   ('The crawlers are not friendly.', 'I know.')],
  [('The trenches flood fast. Keep to the walls.', 'Enemies on both sides.'),
   ('Shoot only when you must. Left Ctrl fires.', 'Understood.')],
  [('The old flood markers still glow. Touch all four.', 'Counting them as I go.'),
   ('The exit opens when the count is full.', 'Copy.')],
  [('Something huge grazes in the meadow.', 'It ignores me. The soldiers do not.'),
   ('Four patrols. Stay low.', 'Moving to the beacon.')],
  [('Night has fallen. The fence is patrolled.', 'Lamps flicker all along it.'),
   ('Find the gap and get through.', 'On my way.')],
  [('The control room is ahead. Their cameras see everything.', 'There is a tablet showing the yard.'),
   ('Press F12 to switch it off if you need the dark.', 'Got it.')],
  [('The yard is full of crawlers.', 'And five guards.'),
   ('Nobody said it would be easy.', 'Nobody ever does.')],
  [('Storm on the road. Their truck is parked ahead.', 'Its lights just came on.'),
   ('Six patrols. Use the rain.', 'Moving.')],
  [('Something big is hunting you now.', 'I hear it behind me.'),
   ('Run for the beacon. Do not stop.', 'Running!')],
  [('This is it. The extraction point is past the last line.', 'Everything they have is out there.'),
   ('Good luck.', 'See you on the other side.')],
]
HINTS = ['Follow the path north past the wreck; the guard by the exit only sees what is in front of him.',
         'The crack opens halfway; keep left of the walls and time your run past the patrols.',
         'Walk through all three blue rings; the green exit appears when the bar is full.',
         'Stay between the flickering lamps and the wall; patrols turn at the ends of their routes.',
         'Hug the right-hand wall; the rain covers your steps.',
         'The creature following you is harmless; the purple crawlers are not.',
         'Wait in a gap of the trench walls until a patrol turns away, then run.',
         'Touch all four blue markers; the exit opens at one hundred percent.',
         'The giant creature is harmless; go round the crates on the left.',
         'The gap in the fence is where the lamps are dark.',
         'The security camera sweeps the yard; move while it looks away. F12 switches the tablet off.',
         'Shoot the crawlers that block the gap (Left Ctrl) and keep moving.',
         'The truck lights come on after ten seconds; cross the road before that.',
         'The hunter is fast but turns wide; zig-zag between the crates.',
         'Two guards stand by the exit; come at them from the side.']

ENEMIES = [1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6]
CRAWLERS = [0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3]  # 13 and 14 have the hunter as well
CHECKPOINTS = {2: 3, 7: 4}
SPACING = 150

def V(*a): return Flow([round(x, 2) for x in a])

def area(i, n, wet, night=False):
    ox = i * SPACING
    # The night levels' walls glow faintly (ConcreteNight) so they stand out in the dark.
    wov = [{'components': [{'MeshRenderer': {'materials': Flow(['ConcreteNight'])}}]}] if night else None
    def wall(name, **kw): return inst('Wall', name, overrides=wov, **kw)
    rnd = random.Random(100 + n)
    # The area reaches 12 units behind the spawn (z = -40), so the camera that follows the player
    # from 6.5 units back starts inside the walls, not above the south wall.
    kids = [inst('Ground', 'Ground', position=[ox, -0.5, -3.5], scale=[50, 1, 97],
                 overrides=[{'components': [{'MeshRenderer': {'materials': Flow(['GroundWet' if wet else 'Ground'])}}]}] if wet else None),
            wall('WallWest', position=[ox - 25, 1.5, -3.5], scale=[1, 3, 97]),
            wall('WallEast', position=[ox + 25, 1.5, -3.5], scale=[1, 3, 97]),
            wall('WallSouth', position=[ox, 1.5, -52], scale=[50, 3, 1]),
            wall('WallNorth', position=[ox, 1.5, 45], scale=[50, 3, 1])]
    rows = 2 + min(n // 3, 3)
    zs = [-25 + 50 * k / (rows - 1) for k in range(rows)]
    for k, z in enumerate(zs):
        side = -1 if (k + n) % 2 == 0 else 1
        length = 28 + min(n, 8)
        kids.append(wall('Barrier%d' % k, position=[ox + side * (25 - length / 2), 1.5, round(z, 2)], scale=[length, 3, 1]))
    ncrates = 3 + n // 2
    for k in range(ncrates):
        while True:
            x, z = rnd.uniform(-21, 21), rnd.uniform(-36, 36)
            if all(abs(z - r) > 3 for r in zs) and abs(x) > 2.5: break
        kids.append(inst('Crate', 'Crate%d' % k, position=[round(ox + x, 2), 0.8, round(z, 2)], rotation=[0, rnd.choice([0, 15, 30, 45]), 0]))
    return obj('Area%d' % i, children=kids), zs

def enemy(path, name, n, k, pos, standing, rot=0, night=False):
    d = {'player': 'P1', 'walkSpeed': round(1.5 + 0.1 * n, 2), 'runSpeed': round(3.0 + 0.15 * n, 2),
         'maxPatrolWaitTime': 4, 'sightDistance': round(10 + 0.7 * n, 1), 'viewAngle': 80 + 4 * n,
         'hearingRadius': round(8 + 0.6 * n, 1), 'canHear': True,
         'maxAttackDistance': round(8 + 0.3 * n, 1), 'minAttackDistance': 4,
         'playerTakeDamageValue': round(4 + 0.8 * n, 1), 'enemyTakeDamageValue': 25,
         'enemyBehavior': 'Standing' if standing else 'Patroling', 'randomPatroler': (n >= 9 and k % 2 == 1),
         'gunfireSound': 'gunfire', 'enemyAlertSound': 'alert', 'enemyDeathSound': 'death',
         'drawRays': False, 'drawVisionCone': False, 'drawHearingRadius': False}
    span = 6 + min(n, 6)
    # The facing goes on the body, never on the root: the sight cone turns with the root on top of
    # the body, so a root turned 180 degrees would make a guard watch the wall behind him.
    body = [{'AudioSource': {'clip': 'alert', 'volume': 0.8}}]
    if rot: body.insert(0, {'Transform': {'localEulerAngles': V(0, rot, 0)}})
    return inst('ArmedEnemy', name, position=pos, overrides=[
        {'components': [{'AIData': d}]},
        {'object': 'waypoint0', 'components': [{'Transform': {'localPosition': V(span, 0, 0)}}]},
        {'object': 'waypoint1', 'components': [{'Transform': {'localPosition': V(-span, 0, 0)}}]},
        {'object': 'Body', 'components': body},
        {'object': 'Body/Model', 'components': [{'MeshRenderer': {'materials': Flow(['EnemyUniformNight' if night else 'EnemyUniform'])}}]}])

def level(scene, i, n, zs, extra_lamps):
    ox = i * SPACING
    L = 'Levels/Level%d' % i
    kids = []
    goal_x = ox + (12 if n % 2 else -12)
    goal = inst('Goal', 'Goal', position=[goal_x, 0, 39])
    if n in CHECKPOINTS: goal['active'] = False
    kids.append(goal)
    # Armed enemies between the barrier rows; the last one of later levels stands guard at the exit.
    e = ENEMIES[n]
    gaps = [(zs[k] + zs[k + 1]) / 2 for k in range(len(zs) - 1)] + [zs[-1] + 7]
    for k in range(e):
        standing = (k == e - 1) and (n == 0 or n >= 4)
        if standing:
            pos, rot = [round(goal_x + (-6 if goal_x > ox else 6), 2), 0, 31], 180
        else:
            z = gaps[k % len(gaps)]
            pos, rot = [round(ox + (8 if k >= len(gaps) else 0) * (1 if k % 2 else -1), 2), 0, round(z, 2)], 0
        kids.append(enemy(L, 'Enemy%d' % k, n, k, pos, standing, rot, night=(scene == 'Gameplay_4')))
    # Crawlers on patrol loops; touching the player hurts.
    for k in range(CRAWLERS[n]):
        z = gaps[(k + 1) % len(gaps)] + (2 if k % 2 else -2)
        cx = ox + (-12 if k % 2 else 12)
        route = 'CrawlerRoute%d' % k
        # The crawler turns for its next point when it is within attackDistance + 5 (6 units) of
        # the one it heads for, so the loop is much longer than that: it walks 20 units to and
        # fro along the barrier rows instead of circling on the spot.
        pts = [(cx - 10, z - 3), (cx + 10, z - 3), (cx + 10, z + 3), (cx - 10, z + 3)]
        kids.append(obj(route, children=[obj('P%d' % j, position=[round(px, 2), 0, round(pz, 2)]) for j, (px, pz) in enumerate(pts)]))
        kids.append(inst('DinoPatrol', 'Crawler%d' % k, position=[round(cx, 2), 0, round(z - 3, 2)], overrides=[{'components': [
            {'DinoPatrol': {'attackMode': True, 'attackAfter': 2, 'AnimationState': 'State', 'attackDistance': 1.0,
                            'attackRadius': round(8 + 0.5 * n, 1), 'player': 'P1',
                            'points': [L + '/' + route + '/P%d' % j for j in range(4)]}},
            {'NavMeshAgent': {'speed': round(2.5 + 0.15 * n, 2)}}]},
            {'object': 'Model', 'components': [{'MeshRenderer': {'materials': Flow(['CrawlerSkin'])}}]}]))
    # Lamps.
    for k in range(extra_lamps):
        z = -36 + k * (72 / max(1, extra_lamps - 1))
        kids.append(inst('FlickerLamp', 'Lamp%d' % k, position=[ox + (23 if k % 2 else -23), 0, round(z, 2)]))
    # Story dialog at the level start.
    d = DIALOGS[n]
    sm = {'dialogNumber': len(d), 'delayTime': 2.5,
          'dialogBoxA': 'GameplayCanvas/DialogBoxA', 'dialogBoxB': 'GameplayCanvas/DialogBoxB',
          'dialogTxtA': ref('GameplayCanvas/DialogBoxA/Line', 'Text'), 'dialogTxtB': ref('GameplayCanvas/DialogBoxB/Line', 'Text'),
          'nextBtn': 'GameplayCanvas/DialogNext', 'onStartEvnt': [hook(L, 'StartDialog', 'StoryMode')]}
    for j, (a, b) in enumerate(d, 1):
        sm['dialog_A_Text_%d' % j] = a
        sm['dialog_B_Text_%d' % j] = b
    comps = [{'StoryMode': sm}]
    kids += special(scene, i, n, L, ox, zs)
    return obj('Level%d' % i, comps, kids, active=False)

def special(scene, i, n, L, ox, zs):
    out = []
    if n == 0:
        # The cut scene: the helicopter drops out of the sky spinning and crashes by the wreck site,
        # falling under gravity with its own collider so it lands on the ground; the crash sound
        # plays when it strikes. The cut scene hides itself after 4 s and the scene's mission
        # manager then shows the playable wreck where it came down.
        out.append(obj('CrashCutScene', [{'SetFalseMe': {'time': 4}},
                                          {'EventScript': {'OnDisableEvent': [hook('Mission', 'OnLevel_1_GamePlay', 'MissionManager')]}}],
                       children=[
            # Back in the south-east corner, looking north-west: the whole fall, from 18 units up
            # to the ground by the wreck, stays in shot and lands above the dialog boxes.
            obj('CutCamera', [{'Camera': {'fieldOfView': 60, 'depth': 5, 'farClipPlane': 300}}],
                position=[ox + 14, 5, -50], rotation=[-5, -41, 0]),
            inst('Helicopter', 'FallingHeli', position=[ox - 2, 17, -31], rotation=[12, 0, 20],
                 comps=[{'Rigidbody': {'mass': 800, 'drag': 0.25, 'angularDrag': 0.3,
                                       'velocity': Flow([-2.2, 0, 1.2]), 'angularVelocity': Flow([0, 2.6, 0.3])}},
                        {'BoxCollider': {'center': Flow([0, 1.3, -1]), 'size': Flow([2.4, 2.4, 6])}},
                        {'OnTriggerEnvent': {'otherTag': 'Untagged',
                                             'OnCollisionEnterEvent': [hook(L + '/CrashCutScene/CrashSound', 'Play', 'AudioSource')]}}]),
            obj('CrashSound', [{'AudioSource': {'clip': 'crash', 'playOnAwake': False, 'volume': 1}}], position=[ox - 6, 1, -28]),
        ]))
        out.append(obj('CrashSite', position=[ox - 6, 0, -28], children=[
            inst('Helicopter', 'CrashedHeli', active=False, rotation=[0, 0, 18], overrides=[
                {'object': 'Rotor', 'components': [{'ObjectRotator': {'rotationPerSecond': Flow([0, 15, 0])}}]}]),
            obj('FirstAidBox', [{'MeshRenderer': {'mesh': 'Cube', 'materials': Flow(['FirstAid'])}}], active=False,
                position=[3, 0.3, -2], scale=[0.8, 0.6, 0.6]),
            obj('Smoke', [{'Light': {'type': 'Point', 'color': Flow([1, 0.5, 0.2, 1]), 'intensity': 1.5, 'range': 8}},
                          {'QT_LightBlink': {'MinTime': 0.05, 'MaxTime': 0.25, 'MinIntensity': 0.5, 'MaxIntensity': 2}}],
                position=[0, 1.5, 0]),
        ]))
    if n in (1, 6):
        ev = L + '/CrackEvent'
        z = round((zs[0] + zs[1]) / 2, 2)
        out.append(obj('CrackEvent', [{'OnEventCall': {'crack': ev + '/Crack', 'crashSound': ev + '/RockfallSound'}}], children=[
            obj('Crack', [{'MeshRenderer': {'mesh': 'Cube', 'materials': Flow(['CrackDecal'])}}], active=False,
                position=[ox + 2, 0.02, z], rotation=[0, 35, 0], scale=[14, 0.04, 0.9]),
            obj('RockfallSound', [{'AudioSource': {'clip': 'crash', 'playOnAwake': True}}], active=False, position=[ox, 1, z]),
        ]))
        out.append(obj('CrackTrigger', [{'BoxCollider': {'isTrigger': True, 'center': Flow([0, 2, 0]), 'size': Flow([48, 4, 3])}},
                                        {'OnTriggerEnvent': {'otherTag': 'Player', 'OnTriggerEnterEvent': [
                                            hook(ev, 'OnCrack', 'OnEventCall'), hook(ev, 'CamShake', 'OnEventCall')]}}],
                       position=[ox, 0, round(zs[0] + 4, 2)]))
    if n in CHECKPOINTS:
        cnt = CHECKPOINTS[n]
        for k in range(cnt):
            z = -30 + k * (60 / (cnt - 1))
            z = min(zs, key=lambda r: abs(r - z)) + 4
            out.append(inst('Checkpoint', 'Checkpoint%d' % k, position=[ox + (-15 if k % 2 else 15), 0, round(z, 2)]))
        P = L + '/Progress'
        out.append(obj('Progress', [{'Canvas': {'sortingOrder': 2, 'scaleMode': 'ScaleWithScreenSize', 'referenceResolution': Flow([1280, 720])}},
                                    {'ProgressTracker': {'total': cnt, 'filler': ref(P + '/BarFill', 'Image'),
                                                         'percentageTxt': ref(P + '/Percent', 'Text'),
                                                         'OnProgressCompleteEvent': [hook(L + '/Goal', 'SetActive', arg=True)]}}],
                       children=[
            obj('BarBack', [rect([0.5, 1], [0.5, 1], [0, -95], [404, 28]), {'Image': {'color': Flow([0, 0, 0, 0.6])}}]),
            obj('BarFill', [rect([0.5, 1], [0.5, 1], [0, -95], [396, 20]),
                            {'Image': {'type': 'Filled', 'fillMethod': 'Horizontal', 'fillAmount': 0, 'color': Flow([0.3, 0.6, 1, 1])}}]),
            obj('Percent', [rect([0.5, 1], [0.5, 1], [0, -125], [400, 30]), {'Text': {'text': '0%', 'fontSize': 22, 'alignment': 'MiddleCenter'}}]),
        ]))
    if n == 5:
        out.append(inst('FollowTargetAI', 'Stray', position=[ox + 3, 0, -36], scale=[0.6, 0.6, 0.6],
                        overrides=[{'components': [{'FollowTargetAI': {'player': 'P1', 'stoppingDistance': 2.5}}]}]))
    if n == 8:
        out.append(inst('BrachAnimController', 'Giant', position=[ox + 18, 0, 10], scale=[3, 4, 3]))
    if n == 10:
        # The control room: a walled room by the west wall with lamp panels, monitors, a desk with the
        # tablet, and the security camera sweeping the yard from a pole.
        cx, cz = ox - 14, -4
        out.append(obj('ControlRoom', position=[cx, 0, cz], children=[
            inst('Wall', 'BackWall', position=[-6, 1.5, 0], scale=[1, 3, 12]),
            inst('Wall', 'NorthWall', position=[0, 1.5, 6], scale=[12, 3, 1]),
            inst('Wall', 'SouthWall', position=[0, 1.5, -6], scale=[12, 3, 1]),
            inst('Wall', 'Desk', position=[-2, 0.5, 0], scale=[1.5, 1, 6]),
            inst('LampPanel', 'PanelA', position=[-5.3, 1.6, -3], rotation=[0, -90, 0]),
            inst('LampPanel', 'PanelB', position=[-5.3, 1.6, 0], rotation=[0, -90, 0],
                 overrides=[{'components': [{'ControlAnimateLights': {'interval': 0.4, 'startTime': 0.2}}]}]),
            inst('LampPanel', 'PanelC', position=[-5.3, 1.6, 3], rotation=[0, -90, 0],
                 overrides=[{'components': [{'ControlAnimateLights': {'interval': 1.0}}]}]),
            inst('ControlMonitor', 'Monitor0', position=[-2.2, 1.6, -2], rotation=[0, 90, 0],
                 overrides=[{'components': [{'Monitor': {'screenImage': 3}}]}]),
            inst('ControlMonitor', 'Monitor1', position=[-2.2, 1.6, 0], rotation=[0, 90, 0],
                 overrides=[{'components': [{'Monitor': {'screenImage': 9}}]}]),
            inst('ControlMonitor', 'Monitor2', position=[-2.2, 1.6, 2], rotation=[0, 90, 0],
                 overrides=[{'components': [{'Monitor': {'screenImage': 14, 'on': False}}]}]),
            inst('Tablet', 'Tablet', position=[-1.6, 1.1, 0.8], rotation=[60, 90, 0]),
            obj('RoomLight', [{'Light': {'type': 'Point', 'color': Flow([0.6, 0.8, 1, 1]), 'intensity': 1.2, 'range': 10}}],
                position=[0, 2.8, 0]),
        ]))
        out.append(inst('SecurityCamera', 'SecurityCamera', position=[ox + 5, 6, 0], rotation=[25, 0, 0]))
    if scene == 'Gameplay_4':
        out.append(inst('Vehicle', 'Vehicle', position=[ox - 10, 0, round(zs[-1] + 7, 2)], rotation=[0, 70, 0]))
    if n in (13, 14):
        out.append(inst('EnemyFollow', 'Hunter', position=[ox - 15, 0, -10], overrides=[{'components': [
            {'enemyfollow': {'isActive': False}}, {'NavMeshAgent': {'speed': 3.2 + 0.4 * (n - 13)}}]},
            {'object': 'Model', 'components': [{'MeshRenderer': {'materials': Flow(['CrawlerSkin'])}}]}]))
    return out

MOOD = {1: dict(ambient=[0.55, 0.58, 0.62, 1], fog=False, fogc=[0.7, 0.75, 0.8, 1], dens=0.004, sun=1.1, sky='SkyDay'),
        2: dict(ambient=[0.4, 0.43, 0.47, 1], fog=True, fogc=[0.5, 0.55, 0.6, 1], dens=0.015, sun=0.6, sky='SkyDay'),
        3: dict(ambient=[0.18, 0.18, 0.24, 1], fog=True, fogc=[0.05, 0.06, 0.1, 1], dens=0.02, sun=0.25, sky='SkyNight'),
        # Wet night: a bright blue moon, a pale ambient and thin fog, so the player, the guards, the
        # walls and the goal read against the dark wet ground.
        4: dict(ambient=[0.44, 0.46, 0.54, 1], fog=True, fogc=[0.1, 0.12, 0.17, 1], dens=0.012, sun=0.55, sky='SkyNight')}

def scene(name, first, count, mood, moodname, title):
    m = MOOD[mood]
    wet = mood in (2, 4)
    lamps_per_level = {1: 0, 2: 0, 3: 5, 4: 4}[mood]
    objs = []
    objs.append(obj('GameManager', [{'GameManager': {
        'onStartEvnt': [], 'onPlayerEvnt': [hook('GameManager', 'TransformPlayer1', 'GameManager')],
        'gameplayCanvas': ref('GameplayCanvas', 'Canvas'), 'gameComplete': 'GameComplete', 'gameOver': 'GameOver',
        'player': 'P1', 'p1': 'P1', 'p2': 'P2',
        'playerspawn1': 'GameManager/PlacementPoint1', 'playerspawn2': 'GameManager/PlacementPoint2'}}],
        children=[obj('PlacementPoint1', position=[0, 1, -40]), obj('PlacementPoint2', position=[SPACING, 1, -40])]))
    objs.append(obj('LevelManager', [{'LevelManager': {
        'testMode': False, 'player': 'P1',
        'levels': ['Levels/Level%d' % i for i in range(count)],
        'playerspawn': ['Spawns/Spawn%d' % i for i in range(count)]}}]))
    objs.append(obj('Ads', [{'AdsCallMediation': {}}, {'AdsManager': {
        'AdmobInterstitialIDAndroid': 'sim-test/interstitial', 'AdmobRewardVideoIDAndroid': 'sim-test/rewarded',
        'AdmobSmartBannerIDAndroid': 'sim-test/banner', 'AdmobBigBannerIDAndroid': 'sim-test/banner',
        'vidoraIDAndroid': 'strandfall-video', 'vidoraInterstitialAndroid': 'video', 'vidoraRewardedAndroid': 'rewardedVideo'}}]))
    rain = obj('Rain', [{'AudioSource': {'clip': 'rain', 'loop': True, 'playOnAwake': True, 'volume': 0.5}}],
               active=(mood == 2), children=[
        obj('Sheet%d' % k, [{'MeshRenderer': {'mesh': 'Quad', 'materials': Flow(['RainSheet'])}}],
            position=[k * SPACING / 2, 12, 0], rotation=[0, 90 * (k % 2), 0], scale=[60, 24, 1]) for k in range(2 * count)])
    objs.append(obj('Environment', [
        {'SceneRenderSettings': {'fog': m['fog'], 'fogColor': Flow(m['fogc']), 'fogMode': 'Exponential', 'fogDensity': m['dens'],
                                 'ambientLight': Flow(m['ambient']), 'skybox': m['sky']}},
        {'WeatherController': {'skyday': 'SkyDay', 'skynight': 'SkyNight', 'isDay': mood,
                               'dLight': ref('Environment/Sun', 'Light'), 'rain': 'Environment/Rain'}}], children=[
        obj('Sun', [{'Light': {'type': 'Directional', 'color': Flow([1, 0.96, 0.88, 1]) if mood < 3 else Flow([0.6, 0.65, 0.9, 1]),
                               'intensity': m['sun'], 'shadows': True}}], rotation=[50, -30, 0]),
        rain]))
    # P1 wears the look chosen on the character screen: the mission manager creates it in
    # P1/CharacterSlot. P2 (brought in by "SwitchPlayer") keeps a fixed look of its own.
    for pname, look in (('P1', None), ('P2', 'CharacterScout')):
        ov = [{'components': [{'PlayerControls': {'BloodSplash': ref('GameplayCanvas/Blood', 'Image')}}]}]
        kids = [inst(look, look)] if look else []
        if mood == 4:
            # A lamp over the player's shoulders: the player stays in sight on the dark road.
            kids.append(obj('Lamp', [{'Light': {'type': 'Point', 'color': Flow([1, 0.9, 0.75, 1]), 'intensity': 1.6, 'range': 9}}],
                            position=[0, 1.8, -0.6]))
        objs.append(inst('Player', pname, active=False, position=[0, 1, -40], overrides=ov, children=kids or None))
    mission = {'spawnLocation': 'P1/CharacterSlot'}
    if name == 'Gameplay_1':
        # The first level's crash: the cut scene, then the wreck and the first-aid box.
        crash = 'Levels/Level0/'
        mission.update({'crashAnimation': crash + 'CrashCutScene', 'crashedHeli': crash + 'CrashSite/CrashedHeli',
                        'firstAidBox': crash + 'CrashSite/FirstAidBox'})
    objs.append(obj('Mission', [{'MissionManager': mission}]))
    objs.append(inst('GameplayHUD', 'GameplayCanvas', overrides=[
        {'object': 'HintBtn', 'components': [{'Button': {'onClick': [hook('GameplayCanvas/ClickSound', 'Play', 'AudioSource'), hook('HintScreen', 'SetActive', arg=True)]}}]},
        {'object': 'LevelTitle', 'components': [{'Text': {'text': title}}]}]))
    objs.append(inst('LevelCompleteScreen', 'GameComplete', active=False))
    objs.append(inst('LevelFailScreen', 'GameOver', active=False))
    hints = []
    for i in range(count):
        n = first + i
        hints.append(obj('Hint%d' % i, [rect([0.5, 0.5], [0.5, 0.5], [0, -170], [900, 110]),
                                        {'Image': {'color': Flow([0.1, 0.3, 0.15, 0.95])}}], active=False, children=[
            obj('Text', [rect([0, 0], [1, 1], [0, 0], [-30, -20]),
                         {'Text': {'text': 'Level %d: %s' % (n + 1, HINTS[n]), 'fontSize': 24, 'alignment': 'MiddleCenter'}}])]))
    objs.append(inst('HintScreenPanel', 'HintScreen', active=False, children=hints,
                     overrides=[{'components': [{'HintScreen': {'hints': ['HintScreen/Hint%d' % i for i in range(count)]}}]}]))
    areas, levels, spawns = [], [], []
    for i in range(count):
        n = first + i
        a, zs = area(i, n, wet, night=(mood == 4))
        areas.append(a)
        spawns.append(obj('Spawn%d' % i, position=[i * SPACING, 1, -40], rotation=[0, 0, 0]))
        levels.append(level(name, i, n, zs, lamps_per_level))
    if name == 'Gameplay_1':
        # The lamp alley of level 3 flickers even by day.
        levels[3]['children'] += [inst('FlickerLamp', 'AlleyLamp%d' % k, position=[3 * SPACING + (4 if k % 2 else -4), 0, -30 + 15 * k])
                                  for k in range(5)]
    objs.append(obj('Areas', children=areas))
    objs.append(obj('Spawns', children=spawns))
    objs.append(obj('Levels', children=levels))
    header = '''# %s: levels %d to %d (%s), %s. The level manager shows the stored level (its
# scene-local index is the level number minus %d) and puts the player at its spawn. Level areas
# (ground, walls, cover) stay active so the navigation mesh is baked round them; each level's
# enemies, creatures, goal and events sit under Levels/LevelN, authored inactive.
# Written by tools/levelgen/gen_scenes.py (edit that, not this file); see docs/scene-format.md.''' % (name, first, first + count - 1, moodname, title, first)
    dump(S + name + '.yaml', header, {'scene': name, 'objects': objs})

import os
os.makedirs(S, exist_ok=True)
for sc in SCENES: scene(*sc)
print('scenes ok')
