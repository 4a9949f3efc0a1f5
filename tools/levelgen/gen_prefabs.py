# Level generator: writes the gameplay materials (assets/materials/), the level prefabs
# (player, ground, walls, props, HUD and end screens, the character looks) into
# assets/prefabs/, and the character bank if it is missing. The YAML it writes is committed and
# is what the game loads; edit this script, rerun it and check the diff. The enemy and creature
# prefabs (ArmedEnemy, DinoPatrol, EnemyFollow, FollowTargetAI, BrachAnimController,
# PlayerBullet), the menu prefabs (ui_*) and the hint screen (HintScreenPanel) are written by
# hand and not touched here.
import os
import sys
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import *
M = ROOT + '/materials/'
P = ROOT + '/prefabs/'

def mat(name, comment, shader='Standard', color=None, floats=None, colors=None, textures=None, keywords=None):
    d = {'shader': shader}
    if color: d['color'] = Flow(color)
    if floats: d['floats'] = floats
    if colors: d['colors'] = {k: Flow(v) for k, v in colors.items()}
    if textures: d['textures'] = textures
    if keywords: d['keywords'] = Flow(keywords)
    dump(M + name + '.yaml', '# ' + comment, d)

glow = lambda c, e: dict(color=c, colors={'_EmissionColor': e}, keywords=['_EMISSION'])
mat('Ground', 'Packed earth and grass of the outdoor level areas.', color=[0.36, 0.42, 0.28, 1], floats={'_Glossiness': 0.1})
mat('GroundWet', 'Rain-soaked ground: darker and glossier.', color=[0.24, 0.29, 0.22, 1], floats={'_Glossiness': 0.75})
mat('Concrete', 'Walls and barriers.', color=[0.56, 0.55, 0.52, 1], floats={'_Glossiness': 0.15})
mat('Crate', 'Wooden supply crates used as cover.', color=[0.55, 0.38, 0.2, 1], floats={'_Glossiness': 0.2})
mat('GoalBeacon', 'The glowing exit marker of a level.', **glow([0.2, 1, 0.4, 1], [0.2, 1.2, 0.45, 1]))
mat('CheckpointBeacon', 'A counted checkpoint ring.', **glow([0.2, 0.6, 1, 1], [0.2, 0.6, 1.2, 1]))
mat('PlayerSuit', 'The first player character.', color=[0.15, 0.35, 0.8, 1], floats={'_Glossiness': 0.4})
mat('PlayerSuitAlt', 'The second player character.', color=[0.85, 0.5, 0.1, 1], floats={'_Glossiness': 0.4})
mat('Visor', 'Dark glass showing which way a character faces.', color=[0.05, 0.05, 0.07, 1], floats={'_Glossiness': 0.9})
mat('EnemyUniform', 'Armed enemies.', color=[0.45, 0.08, 0.08, 1], floats={'_Glossiness': 0.3})
# The wet-night levels are dark and foggy: their enemies and walls glow faintly so they stand out
# from the ground on a phone screen.
mat('EnemyUniformNight', 'Armed enemies of the night levels: the uniform with a dim red glow.',
    color=[0.5, 0.1, 0.1, 1], floats={'_Glossiness': 0.3}, colors={'_EmissionColor': [0.45, 0.05, 0.04, 1]}, keywords=['_EMISSION'])
mat('ConcreteNight', 'Walls and barriers of the night levels: pale concrete with a faint glow.',
    color=[0.62, 0.62, 0.6, 1], floats={'_Glossiness': 0.15}, colors={'_EmissionColor': [0.1, 0.1, 0.11, 1]}, keywords=['_EMISSION'])
mat('CrawlerSkin', 'Creatures that hurt on contact.', color=[0.4, 0.15, 0.5, 1], floats={'_Glossiness': 0.5})
mat('LampGlow', 'The lit head of a lamp.', **glow([1, 0.9, 0.6, 1], [1.2, 1.0, 0.6, 1]))
mat('DarkMetal', 'Lamp posts, housings and desks.', color=[0.2, 0.2, 0.22, 1], floats={'_Metallic': 0.6, '_Glossiness': 0.5})
mat('PanelLamp', 'A control-room button lamp; its glow colour is set per lamp while the game runs.',
    color=[0.25, 0.25, 0.25, 1], colors={'_EmissionColor': [0, 0, 0, 0]}, keywords=['_EMISSION'])
mat('Helicopter', 'The crashed helicopter of the first level.', color=[0.3, 0.35, 0.2, 1], floats={'_Metallic': 0.3})
mat('VehicleBody', 'The patrol vehicle of the wet-night levels.', color=[0.1, 0.2, 0.35, 1], floats={'_Metallic': 0.5, '_Glossiness': 0.7})
mat('FirstAid', 'The first-aid box.', color=[0.92, 0.92, 0.92, 1], colors={'_EmissionColor': [0.4, 0.05, 0.05, 1]}, keywords=['_EMISSION'])
mat('TabletBody', 'The tablet prop.', color=[0.08, 0.08, 0.08, 1], floats={'_Glossiness': 0.8})
mat('TabletCamera', "The tablet screen showing the security camera's picture.", shader='Unlit', color=[1, 1, 1, 1],
    textures={'_MainTex': 'SecurityFeed'})
mat('TabletOff', 'The switched-off tablet screen.', shader='Unlit', color=[0.03, 0.03, 0.05, 1])
mat('CrackDecal', 'A crack opening in the ground.', shader='Unlit', color=[0.04, 0.03, 0.03, 1])
mat('RainSheet', 'Falling rain seen as translucent sheets.', shader='Unlit', color=[0.6, 0.7, 0.9, 0.25])
with open(M + 'SecurityFeed.yaml', 'w') as f:
    f.write("# What the security camera sees; the tablet's camera material shows it.\nrenderTexture: {width: 256, height: 256, depth: 16}\n")

def prefab(name, comment, root):
    dump(P + name + '.yaml', comment, {'prefab': name, 'root': root})

def mr(mesh, mat_): return {'MeshRenderer': {'mesh': mesh, 'materials': Flow([mat_])}}

# ---- The player ----
prefab('Player', '''# The player: a capsule moved by the character mover from the movement axes, a gun firing from
# "BulletSpawnPos" while Left Ctrl is held, a health record that crawlers and enemy shots lower,
# and a camera behind it that the horizontal mouse axis swings round. Scenes set BloodSplash.
# The gun's sound plays from the player's own object while it fires: that is where the guards
# listen for the player, and its volume (0.8) is well over their default threshold of 0.35.
# It has no body mesh of its own: the character look (a Character* prefab, without colliders)
# is created in "CharacterSlot" by the scene's mission manager, or placed there by the scene.
# The origin is the middle of the 2-unit capsule, and so is the looks' origin.''',
  obj('Player', tag='Player', comps=[
      {'CharacterController': {'center': Flow([0, 0, 0]), 'radius': 0.4, 'height': 2, 'stepOffset': 0.3}},
      {'PlayerMotor': {'speed': 6}},
      # A crawler's touch costs 7.5 x 0.02 s = 0.15 of full health: about seven touches kill.
      {'PlayerControls': {'totalHealthcapacity': 1, 'currentHealth': 1, 'healthDamageRate': 7.5}},
      {'PlayerShotReceiver': {'healthPerDamage': 0.01, 'notifyEnemies': True}},
      {'PlayerAttack': {'bulletTemplate': {'prefab': 'PlayerBullet'},
                        'spawnPoint': 'Player/BulletSpawnPos', 'bulletRange': 25,
                        'gunAudio': ref('Player', 'AudioSource')}},
      {'AudioSource': {'clip': 'gunfire', 'volume': 0.8, 'playOnAwake': False, 'loop': False}},
      {'Animator': {'runtimeAnimatorController': 'player'}},
      {'IKControl': {'animator': 'Player', 'ikActive': True, 'rightHandObj': 'Player/BulletSpawnPos',
                     'lookObj': 'Player/LookTarget'}},
  ], children=[
      obj('CharacterSlot'),
      obj('Gun', [mr('Cube', 'DarkMetal')], position=[0.35, 0.2, 0.55], scale=[0.12, 0.14, 0.7]),
      obj('BulletSpawnPos', position=[0.35, 0.2, 1.0]),
      obj('LookTarget', position=[0, 0.6, 6]),
      # Low behind the shoulders, so the route ahead (and the goal beacon at its end) shows below
      # the HUD's title rather than under it.
      obj('PlayerCamera', tag='MainCamera', position=[0, 2.4, -6.5], comps=[
          {'Camera': {'fieldOfView': 60, 'nearClipPlane': 0.1, 'farClipPlane': 400, 'depth': 0}},
          'AudioListener',
          {'MouseLook': {'target': 'Player', 'rotateSpeed': 3}},
      ]),
  ]))

# ---- Level pieces ----
prefab('Ground', '# A level area\'s floor: 50 x 90 units, top face at the object\'s height + 0.5.',
  obj('Ground', [mr('Cube', 'Ground'), 'BoxCollider'], scale=[50, 1, 90]))
prefab('Wall', '# A concrete wall block (1 x 1 x 1, scaled per instance); the navigation mesh goes round it.',
  obj('Wall', [mr('Cube', 'Concrete'), 'BoxCollider']))
prefab('Crate', '# A wooden crate used as cover.',
  obj('Crate', [mr('Cube', 'Crate'), 'BoxCollider'], scale=[1.6, 1.6, 1.6]))
prefab('Goal', '''# A level's exit: a glowing beacon; the player entering the 4 x 4 x 4 volume completes the level
# (once: the volume switches itself off).''',
  obj('Goal', [{'BoxCollider': {'isTrigger': True, 'center': Flow([0, 2, 0]), 'size': Flow([4, 4, 4])}},
               {'LevelComplete': {'tag': 'Player'}}], children=[
      obj('Pad', [mr('Cylinder', 'GoalBeacon')], position=[0, 0.05, 0], scale=[3.5, 0.05, 3.5]),
      # Tall and thick enough to be seen from the far end of a level, just under the horizon.
      obj('Pillar', [mr('Cylinder', 'GoalBeacon')], position=[0, 4, 0], scale=[0.6, 4, 0.6]),
      obj('Glow', [{'Light': {'type': 'Point', 'color': Flow([0.3, 1, 0.5, 1]), 'intensity': 2.5, 'range': 14}}],
          position=[0, 2.5, 0]),
  ]))
prefab('Checkpoint', '''# A counted checkpoint: the first time the player walks through it, its ring goes out and the
# level's "TriggerCounter" grows by one (a progress tracker counts them).''',
  obj('Checkpoint', [{'BoxCollider': {'isTrigger': True, 'center': Flow([0, 1.5, 0]), 'size': Flow([3, 3, 3])}},
                     {'AnotherTriggerEvent': {'otherTag': 'Player', 'OnTriggerEnterEvent': [
                         hook('Checkpoint/Ring', 'SetActive', arg=False)]}}], children=[
      obj('Ring', [mr('Cylinder', 'CheckpointBeacon')], position=[0, 0.05, 0], scale=[2.5, 0.05, 2.5], children=[
          obj('Glow', [{'Light': {'type': 'Point', 'color': Flow([0.3, 0.6, 1, 1]), 'intensity': 1.5, 'range': 8}}],
              position=[0, 20, 0])]),
  ]))
prefab('FlickerLamp', '# A street lamp whose bulb flickers at random.',
  obj('FlickerLamp', [{'CapsuleCollider': {'center': Flow([0, 2, 0]), 'radius': 0.2, 'height': 4}}], children=[
      obj('Post', [mr('Cylinder', 'DarkMetal')], position=[0, 2, 0], scale=[0.15, 2, 0.15]),
      obj('Head', [mr('Sphere', 'LampGlow')], position=[0, 4.1, 0], scale=[0.5, 0.5, 0.5]),
      obj('Bulb', [{'Light': {'type': 'Point', 'color': Flow([1, 0.85, 0.55, 1]), 'intensity': 2, 'range': 12}},
                   {'QT_LightBlink': {'MinTime': 0.05, 'MaxTime': 0.5, 'MinIntensity': 0.3, 'MaxIntensity': 2.5,
                                      'BlinkOn': True}}], position=[0, 3.9, 0]),
  ]))
colors = ['Red', 'Yellow', 'Green', 'Blue', 'Green', 'Red']
lamps = []
for i, c in enumerate(colors):
    lamps.append(obj('Lamp%d' % i, [{'ButtonLamp': {'on': i % 2 == 0, 'lamp': 'LampPanel/Lamp%d/Bulb' % i, 'lightColor': c}}],
                     position=[-0.75 + 0.3 * i, 0.2 if i % 2 else -0.1, -0.12],
                     children=[obj('Bulb', [mr('Sphere', 'PanelLamp')], scale=[0.18, 0.18, 0.18])]))
prefab('LampPanel', '# A control-room panel of six coloured button lamps that blink at random.',
  obj('LampPanel', [{'ControlAnimateLights': {'controls': [ref('LampPanel/Lamp%d' % i, 'ButtonLamp') for i in range(6)],
                                              'interval': 0.6, 'startTime': 0.5}}],
      children=[obj('Board', [mr('Cube', 'DarkMetal'), 'BoxCollider'], scale=[2, 1, 0.2])] + lamps))
prefab('ControlMonitor', '# A control-room monitor; screenImage picks one of the 16 pictures of the sheet.',
  obj('ControlMonitor', [{'Monitor': {'screenImage': 0, 'on': True, 'screen': 'ControlMonitor/Screen'}}], children=[
      obj('Frame', [mr('Cube', 'DarkMetal'), 'BoxCollider'], scale=[1.6, 1.0, 0.1]),
      obj('Screen', [mr('Quad', 'MonitorScreen')], position=[0, 0, -0.06], scale=[1.45, 0.85, 1]),
  ]))
prefab('Tablet', '''# A tablet on a desk showing the security camera's picture; F12 switches the screen (and the
# camera) off and on.''',
  obj('Tablet', [{'TabletDisplayController': {'toggleCamera': True, 'm_displayRenderer': 'Tablet/Screen',
                                              'm_cameraRenderMaterial': 'TabletCamera', 'm_disabledMaterial': 'TabletOff'}},
                 {'TabletInput': {'m_tabletController': 'Tablet'}}], children=[
      obj('Body', [mr('Cube', 'TabletBody')], scale=[0.8, 0.5, 0.05]),
      obj('Screen', [mr('Quad', 'TabletCamera')], position=[0, 0, -0.03], scale=[0.7, 0.42, 1]),
  ]))
prefab('SecurityCamera', "# A sweeping security camera drawing into the SecurityFeed texture the tablet shows.",
  obj('SecurityCamera', [{'Camera': {'fieldOfView': 70, 'farClipPlane': 120, 'depth': -10, 'targetTexture': 'SecurityFeed'}},
                         'FreebieCameraHookupScript', {'ObjectRotator': {'rotationPerSecond': Flow([0, 20, 0])}}],
      children=[obj('Housing', [mr('Cube', 'DarkMetal')], position=[0, 0, -0.2], scale=[0.3, 0.3, 0.5])]))
prefab('Vehicle', '''# A patrol vehicle. "HeadLights" carries the tag the weather controller looks for; its first child
# (the beams, authored off) is switched on 10 s into the wet night.''',
  obj('Vehicle', [{'BoxCollider': {'center': Flow([0, 1, 0]), 'size': Flow([2.2, 2, 4.6])}}], children=[
      obj('Body', [mr('Cube', 'VehicleBody')], position=[0, 0.8, 0], scale=[2.2, 1.1, 4.6]),
      obj('Cabin', [mr('Cube', 'Visor')], position=[0, 1.75, -0.4], scale=[2, 0.8, 2.2]),
      obj('HeadLights', tag='HeadLight', position=[0, 0.9, 2.35], children=[
          obj('Beams', active=False, comps=[{'Light': {'type': 'Spot', 'color': Flow([1, 0.95, 0.8, 1]),
                                                       'intensity': 3, 'range': 30, 'spotAngle': 50}}], children=[
              obj('LampL', [mr('Sphere', 'LampGlow')], position=[-0.7, 0, 0], scale=[0.3, 0.3, 0.1]),
              obj('LampR', [mr('Sphere', 'LampGlow')], position=[0.7, 0, 0], scale=[0.3, 0.3, 0.1])])]),
  ]))
prefab('Helicopter', '# A helicopter hull with a turning main rotor (the first level\'s crash).',
  obj('Helicopter', children=[
      obj('Hull', [mr('Capsule', 'Helicopter')], position=[0, 1.3, 0], rotation=[90, 0, 0], scale=[2.2, 2.2, 2.2]),
      obj('Tail', [mr('Cube', 'Helicopter')], position=[0, 1.6, -4], scale=[0.4, 0.4, 4]),
      obj('Rotor', [mr('Cube', 'DarkMetal'), {'ObjectRotator': {'rotationPerSecond': Flow([0, 360, 0])}}],
          position=[0, 2.7, 0], scale=[8, 0.05, 0.3]),
  ]))

# ---- User interface ----
def text(s, size=28, align='MiddleCenter', color=(1, 1, 1, 1)):
    return {'Text': {'text': s, 'fontSize': size, 'alignment': align, 'color': Flow(list(color))}}
STRETCH = ([0, 0], [1, 1])
prefab('UIButton', '# A labelled button; scenes set the label and the click calls.',
  obj('Button', [rect([0.5, 0.5], [0.5, 0.5], size=[240, 64]), {'Image': {'color': Flow([0.12, 0.45, 0.75, 0.95])}},
                 {'Button': {}}], children=[
      obj('Label', [rect(*STRETCH), text('Button')])]))
# Every button of a screen plays the screen's click first: CLICK is the path of the screen's
# click source (CLICK_SOUND, a child of its root) while that screen's buttons are made.
CLICK = None
# Heard while the game is stopped (the pause and level-end screens stop the listener).
CLICK_SOUND = obj('ClickSound', [{'AudioSource': {'clip': 'click', 'playOnAwake': False, 'volume': 1,
                                                  'ignoreListenerPause': True, 'ignoreListenerVolume': True}}])
def button(name, label, anchor, pos, clicks, size=(240, 64), color=None, active=True):
    if CLICK: clicks = [hook(CLICK, 'Play', 'AudioSource')] + clicks
    ov = [{'components': [rect(anchor, anchor, pos, size), {'Button': {'onClick': clicks}}]},
          {'object': 'Label', 'components': [{'Text': {'text': label}}]}]
    if color: ov[0]['components'].append({'Image': {'color': Flow(color)}})
    b = inst('UIButton', name, overrides=ov)
    if not active: b['active'] = False
    return b
def label(name, s, anchor, pos, size, fs=28, align='MiddleCenter', color=(1, 1, 1, 1), extra=None):
    return obj(name, [rect(anchor, anchor, pos, size), text(s, fs, align, color)] + (extra or []))
def panel(name, anchors, pos, size, color, children=None, comps=None, active=True):
    o = obj(name, [rect(*anchors, pos, size), {'Image': {'color': Flow(color)}}] + (comps or []), children)
    if not active: o['active'] = False
    return o
CANVAS = lambda order: {'Canvas': {'sortingOrder': order, 'scaleMode': 'ScaleWithScreenSize',
                                   'referenceResolution': Flow([1280, 720]), 'matchWidthOrHeight': 0.5}}
C = [0.5, 0.5]
G = 'GameplayCanvas'
CLICK = G + '/ClickSound'
prefab('GameplayHUD', '''# The in-level canvas: health bar, blood overlay, pause and hint buttons, the level title, the
# two story dialog boxes and the pause panel. Scenes wire the hint button and the title text.''',
  obj(G, [CANVAS(1), {'GamePlayCanvas': {'pausePanel': G + '/PausePanel'}}, 'switchscene'], children=[
      panel('Blood', STRETCH, [0, 0], [0, 0], [0.75, 0, 0, 0.45], comps=[]),
      panel('HealthFrame', ([0, 1], [0, 1]), [180, -40], [304, 34], [0, 0, 0, 0.6]),
      obj('HealthBar', [rect([0, 1], [0, 1], [180, -40], [296, 26]),
                        {'Image': {'type': 'Filled', 'fillMethod': 'Horizontal', 'fillOrigin': 0, 'fillAmount': 1,
                                   'color': Flow([0.2, 0.85, 0.3, 1]), 'raycastTarget': False}},
                        'HealthBarHandler']),
      label('HealthLabel', 'HEALTH', [0, 1], [180, -72], [296, 24], fs=18),
      button('PauseBtn', 'II', [1, 1], [-50, -45], [hook(G, 'OnPauseBtn', 'GamePlayCanvas')], size=(70, 70)),
      button('HintBtn', 'HINT', [1, 1], [-150, -45], [], size=(110, 70), color=[0.85, 0.6, 0.1, 0.95]),
      label('LevelTitle', '', [0.5, 1], [0, -40], [700, 50], fs=32, extra=['UITextTypeWriter']),
      panel('DialogBoxA', ([0, 1], [0, 1]), [330, -170], [600, 140], [0.05, 0.1, 0.2, 0.85], active=False, children=[
          label('Speaker', 'RADIO', [0, 1], [70, -18], [120, 30], fs=18, color=(0.6, 0.8, 1, 1)),
          obj('Line', [rect([0, 0], [1, 1], [0, -10], [-40, -40]), text('', 24, 'MiddleLeft')])]),
      panel('DialogBoxB', ([1, 1], [1, 1]), [-330, -170], [600, 140], [0.2, 0.1, 0.05, 0.85], active=False, children=[
          label('Speaker', 'YOU', [1, 1], [-70, -18], [120, 30], fs=18, color=(1, 0.8, 0.5, 1)),
          obj('Line', [rect([0, 0], [1, 1], [0, -10], [-40, -40]), text('', 24, 'MiddleRight')])]),
      button('DialogNext', 'CONTINUE', [0.5, 0], [0, 60], [hook(G + '/DialogNext', 'SetActive', arg=False)], active=False),
      panel('PausePanel', STRETCH, [0, 0], [0, 0], [0, 0, 0, 0.7], active=False, children=[
          label('Title', 'PAUSED', C, [0, 180], [600, 80], fs=56),
          # Replaying goes through the loading screen, which loads the stored level: the one
          # being played, since only completing a level moves it on.
          button('ResumeBtn', 'RESUME', C, [0, 60], [hook(G, 'OnResumeScrn', 'GamePlayCanvas')]),
          button('ReplayBtn', 'REPLAY LEVEL', C, [-140, -30], [hook(G, 'selectScn', 'switchscene', 'LoadingScreen')]),
          button('MainMenuBtn', 'MAIN MENU', C, [140, -30], [hook(G, 'OnMainMenu', 'GamePlayCanvas')]),
      ]),
      CLICK_SOUND,
  ]))
# The blood overlay starts hidden; hits show it.
import yaml as _y
doc = _y.safe_load(open(P + 'GameplayHUD.yaml'))
doc['root']['children'][0]['components'][1]['Image']['enabled'] = False
doc['root']['children'][0]['components'][1]['Image']['raycastTarget'] = False
dump(P + 'GameplayHUD.yaml', open(P + 'GameplayHUD.yaml').read().split('prefab:')[0], doc)

S = 'GameComplete/Screen'
CLICK = 'GameComplete/ClickSound'
prefab('LevelCompleteScreen', '''# The level-complete screen, shown by the game manager: it pays a random 7 to 13 cash at once
# and offers to double it for a rewarded ad.''',
  obj('GameComplete', [CANVAS(10)], children=[
      panel('Screen', STRETCH, [0, 0], [0, 0], [0.02, 0.1, 0.05, 0.85], comps=[
          {'LevelCompleteCanvas': {'levelCashTxt': ref(S + '/LevelCash', 'Text'), 'EarnedCashTxt': ref(S + '/Earned', 'Text'),
                                   'totalCash': ref(S + '/Total', 'Text')}}], children=[
          label('Title', 'LEVEL COMPLETE', C, [0, 230], [800, 90], fs=60, color=(0.5, 1, 0.6, 1)),
          label('LevelCashLabel', 'Level reward', C, [-120, 130], [300, 50], align='MiddleLeft'),
          label('LevelCash', '0', C, [150, 130], [200, 50], align='MiddleRight'),
          label('EarnedLabel', 'Bonus', C, [-120, 80], [300, 50], align='MiddleLeft'),
          label('Earned', '0', C, [150, 80], [200, 50], align='MiddleRight'),
          label('TotalLabel', 'TOTAL', C, [-120, 20], [300, 60], fs=36, align='MiddleLeft'),
          label('Total', '0', C, [150, 20], [200, 60], fs=36, align='MiddleRight', color=(1, 0.85, 0.2, 1)),
          button('DoubleBtn', '2x CASH (AD)', C, [0, -70], [hook(S, 'On2xRewardedVideo', 'LevelCompleteCanvas')],
                 size=(320, 70), color=[0.85, 0.6, 0.1, 0.95]),
          button('NextBtn', 'NEXT LEVEL', C, [-140, -170], [hook(S, 'OnNextLevel', 'LevelCompleteCanvas')]),
          button('MenuBtn', 'MAIN MENU', C, [140, -170], [hook(S, 'OnMainMenu', 'LevelCompleteCanvas')]),
      ]), CLICK_SOUND]))
F = 'GameOver/FailScreen'
CLICK = 'GameOver/ClickSound'
prefab('LevelFailScreen', '''# The game-over screen: replay the same level (through the loading screen, which loads the
# stored level: failing does not move it on), the main menu or the level list.''',
  obj('GameOver', [CANVAS(10)], children=[
      panel('FailScreen', STRETCH, [0, 0], [0, 0], [0.15, 0.02, 0.02, 0.85], comps=['LevelFailCanvas'], children=[
          label('Title', 'GAME OVER', C, [0, 180], [800, 90], fs=64, color=(1, 0.35, 0.3, 1)),
          label('Tip', 'Keep to cover and keep clear of the crawlers.', C, [0, 100], [900, 40], fs=24),
          button('ReplayBtn', 'REPLAY LEVEL', C, [-140, 0], [hook(F, 'LoadNextScn', 'LevelFailCanvas', 'LoadingScreen')]),
          button('MenuBtn', 'MAIN MENU', C, [140, 0], [hook(F, 'OnMainMenu', 'LevelFailCanvas')]),
          button('LevelsBtn', 'LEVEL LIST', C, [0, -80], [hook(F, 'LoadNextScn', 'LevelFailCanvas', 'LevelSelection')]),
      ]), CLICK_SOUND]))
CLICK = None
# The hint screen (HintScreenPanel) is written by hand now, like the menu prefabs: it is not
# generated here.
print('prefabs ok')

# ---- Character looks (the character bank's templates) ----
import os
LOOKS = [('CharacterRanger', 'PlayerSuit', [1, 1, 1]), ('CharacterScout', 'PlayerSuitAlt', [0.9, 0.95, 0.9]),
         ('CharacterMedic', 'FirstAid', [1, 1, 1]), ('CharacterHeavy', 'EnemyUniform', [1.2, 1.05, 1.2])]
for name, m, sc in LOOKS:
    prefab(name, '''# A character's look (body, visor, animator) as the character bank lists it; the mission manager
# creates the chosen one at its spawn point (the player's "CharacterSlot"). Only meshes: a look
# has no collider, so it never pushes against the player's own character controller.''',
      obj(name, [{'Animator': {'runtimeAnimatorController': 'player'}}], scale=sc, children=[
          obj('Body', [mr('Capsule', m)], position=[0, 0, 0]),
          obj('Visor', [mr('Cube', 'Visor')], position=[0, 0.55, 0.32], scale=[0.6, 0.22, 0.2])]))
os.makedirs(ROOT + '/resources', exist_ok=True)
if not os.path.exists(ROOT + '/resources/PlayerBank.yaml'):
    with open(ROOT + '/resources/PlayerBank.yaml', 'w') as f:
        f.write('''# The character bank: one entry per character, in the order of the character screen.
# Prices and ownership live in the character screen and the preference store; these values are
# kept for reference.
resource: PlayerBank
type: PlayerBank
fields:
  players:
    - {playerObject: {prefab: CharacterRanger}, unlocked: true, maxHealth: 180, price: 0}
    - {playerObject: {prefab: CharacterScout}, unlocked: false, maxHealth: 180, price: 500}
    - {playerObject: {prefab: CharacterMedic}, unlocked: false, maxHealth: 180, price: 1500}
    - {playerObject: {prefab: CharacterHeavy}, unlocked: false, maxHealth: 180, price: 3000}
''')
