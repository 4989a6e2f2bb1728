#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "numlib/svd.h"
#include "shared/pcabootstrap.h"
#include "shared/pcacompute.h"
#include "shared/pcaimpute.h"
#include "platform/dialogs.h"
#include "support/stophooks.h"

namespace {

using Rows = std::vector<std::vector<double>>;
constexpr double NA = MISSING;

// A selection as getarray delivers it: columns A, B, ..., rows r1, r2, ...,
// the first group column from groups (0 = a "?" cell) or one group "All".
Tmyarray selection(const Rows &x, const std::vector<int> &groups = {}, int numgroups = 0) {
    Tmyarray a;
    a.numrows = static_cast<int>(x.size());
    a.numcolumns = x.empty() ? 0 : static_cast<int>(x[0].size());
    a.arr = TarrayDD(a.numrows + 1, a.numcolumns + 1);
    for (int i = 1; i <= a.numrows; ++i) {
        for (int j = 1; j <= a.numcolumns; ++j)
            a.arr[i][j] = x[i - 1][j - 1];
        a.rownames.push_back("r" + std::to_string(i));
    }
    for (int j = 1; j <= a.numcolumns; ++j)
        a.colnames.push_back(j <= 26 ? std::string(1, static_cast<char>('A' + j - 1)) : "V" + std::to_string(j));
    a.group1nums = TarrayI(a.numrows + 1);
    if (groups.empty()) {
        a.numgroups1 = 1;
        a.group1names = {"All"};
        for (int i = 1; i <= a.numrows; ++i)
            a.group1nums[i] = 1;
    } else {
        a.numgroups1 = numgroups;
        for (int g = 1; g <= numgroups; ++g)
            a.group1names.push_back(std::string(1, static_cast<char>('a' + g - 1)));
        for (int i = 1; i <= a.numrows; ++i)
            a.group1nums[i] = groups[static_cast<std::size_t>(i - 1)] == 0 ? MISSING_INT : groups[static_cast<std::size_t>(i - 1)];
    }
    return a;
}

// Deterministic data of any size: a smooth low-rank part plus a hash-like
// remainder, so every component is distinct.
Rows synthetic(int m, int n, int seed = 1) {
    Rows x(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(n)));
    unsigned s = static_cast<unsigned>(seed) * 2654435761u + 12345u;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            s = s * 1664525u + 1013904223u;
            const double noise = static_cast<double>(s >> 8) / 16777216.0 - 0.5;
            x[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                3.0 * std::sin(0.37 * i + 0.11 * j) + 1.5 * std::cos(0.05 * i * (j % 7)) + noise + 0.01 * j;
        }
    return x;
}

// ---------------------------------------------------------------------------
// Agreement with R's prcomp.

struct Reference {
    const char *name;
    int numcomp;
    std::vector<double> eig, pct, load, scores, corr;
};

// Printed by tests/shared/gen_pca_reference.R (R 4.x, stats::prcomp), the
// data being those of the cases below. Signs: each component flipped so its
// loadings sum to zero or more.
const std::vector<Reference> &references() {
    static const std::vector<Reference> refs = {
        // Cov10x4: prcomp(X, center = TRUE, scale. = FALSE), 4 components
        {"Cov10x4", 4,
         { 8.2277311637023498, 3.5426864864732037, 0.099734562736913612, 0.058514453754196227 },
         { 68.974441097376229, 29.698931032860937, 0.83609145534773643, 0.49053641441510293 },
         { 0.66968724628698628, -0.23981941398705747, 0.025716000697504782, -0.70238474367228665, 0.62927331923388963, 0.13278196785471955, -0.5482886533349044, 0.53456860302227627, 0.31075552987060484, -0.42584829757591341, 0.70948818669633384, 0.46766520187510641, 0.24282726888831047, 0.86226957799706061, 0.4419782266929797, -0.046704812111219976 },   // loadings V[j][k], row by row
         { -3.7804588591882879, 1.2951402734318478, 0.22198583364933391, 0.14718959127148784, -3.5491275373648481, -0.57063285317053569, 0.31166843952540646, -0.13089940490610888, -2.091947268122317, 1.665914052115584, -0.55081424551423497, -0.10625754231108911, -2.1045729115406071, -1.6459195833602527, 0.049873177629738877, 0.037871510054590891, 0.62416856830315448, 1.9795280212709216, 0.26605729054561328, -0.29882424515616063, -0.86771728570069151, -2.5204487017965547, -0.24638788047551582, 0.36592084671834424, 1.9924727025936935, 1.2911908708226951, -0.47591403816889538, -0.067708882702995132, 2.3330939531699326, -2.336988328644789, 0.051807340054984455, -0.33566971411844382, 3.5065076402766362, 2.2435106638332742, 0.27404206357497979, 0.36628543151416487, 3.9375809975733356, -1.4012944145021895, 0.097682019178587542, 0.022092409636211927 },   // scores[r][k], row by row
         { 0.96988752237012854, -0.22790822317582796, 0.0041004882366415547, -0.085785906510288251, 0.98365652093510292, 0.13619763664470802, -0.094361799179219621, 0.070469166661070559, 0.72780206345760856, -0.65444875555559734, 0.18294577452613159, 0.092367885986479104, 0.39314903787679578, 0.91607100997402824, 0.078784980974666241, -0.0063769486853164957 }},  // correlation loadings [j][k], row by row
        // Corr10x4: prcomp(X, center = TRUE, scale. = TRUE), 4 components
        {"Corr10x4", 4,
         { 2.6285749927077893, 1.3084172382986752, 0.045545247804140716, 0.017462521189393506 },
         { 65.714374817694761, 32.71043095746689, 1.1386311951035184, 0.43656302973483779 },
         { 0.61137259390849386, -0.059933457431556619, -0.26201952900227887, 0.74429651249977202, 0.5844701314397216, 0.25617491442560253, -0.45633015402211013, -0.62010633701327944, 0.51145786344017219, -0.47093714830086697, 0.68529681248055485, -0.21678868761873238, 0.15175332219641324, 0.84202173145921921, 0.50346483070376635, 0.12038894134096122 },   // loadings V[j][k], row by row
         { -2.2257515452171774, 0.4894623148809284, 0.19157755493873718, -0.059282417562688143, -1.8687585955954238, -0.5971518488923101, 0.18171465886238253, 0.099201640160557963, -1.5004309868601025, 0.95406110085286, -0.369522182241172, -0.0011465952531308698, -0.93656917687737007, -1.1311395367839885, 0.036219067523685783, -0.014525153450422025, 0.08076226700798031, 1.2205241477623285, 0.12158097270164808, 0.18328141101249998, -0.13017995932653698, -1.5700698785902989, -0.097124621997678018, -0.21649557331416602, 0.84653226659190883, 0.97425664157137915, -0.32341361980735622, -0.011686073691532965, 1.5784737595515828, -1.2241549739523019, -0.053884674539373498, 0.18682406506160462, 1.7501028084168841, 1.4900651612748217, 0.26052513863134025, -0.16760301668666586, 2.4058191623082559, -0.60585312812341774, 0.052327705927785378, 0.0014317137239420782 },   // scores[r][k], row by row
         { 0.99121109033687982, -0.068555524928320857, -0.055918459216430613, 0.098355682671801586, 0.94759444899228928, 0.29302840991562601, -0.097386936019913981, -0.081944468476967958, 0.82922053021857023, -0.53868648320317603, 0.14625147219278659, -0.028647721718665798, 0.246035850241374, 0.96315554408257076, 0.10744610415039176, 0.015908896942103849 }},  // correlation loadings [j][k], row by row
        // WithinCov: prcomp(X - group means, center = TRUE, scale. = FALSE), 4 components
        {"WithinCov", 4,
         { 3.357298154579015, 0.6846482673022608, 0.099063651323301, 0.057045482350985055 },
         { 79.972694742833568, 16.308699545345963, 2.3597508420822013, 1.3588548697382776 },
         { -0.047528112198492005, 0.7336614239498408, 0.0058136425270328539, -0.67782608028852598, 0.30147010601589241, 0.53574664012850048, -0.56147981115740919, 0.5539239428228655, -0.31929101207074528, 0.4179223127694926, 0.70161925555798343, 0.48075420989368206, 0.89716782339785972, 0.0075758226162996878, 0.43867646785925118, -0.050945658478071809 },   // loadings V[j][k], row by row
         { 0.20054009821930599, -3.9870810072971694, 0.32102475841690148, 0.010574248897655377, -1.5291079680976412, -3.2379017438847026, 0.39740031844326063, -0.23684194254797145, 1.020218944983732, -2.4789883671617887, -0.49308579569472666, -0.1919280538558974, -2.1633690715351883, -1.5660927630271932, 0.096537391010498477, -0.0082613591928889819, 2.0748486149579919, 0.069219651221690881, 0.25640686660435158, -0.30441317916573324, -2.6617258577663265, -0.15541685836995531, -0.23236390795024672, 0.37049706141157623, 1.7898964541400701, 1.5468167652046658, -0.52100471367410617, -0.019561867700733399, -1.601641994377518, 2.8983940591859052, -0.01562863502451221, -0.23240168951522669, 3.1277744188953207, 2.7415210374352803, 0.19588038378300562, 0.44824152089342006, -0.25743363941974479, 4.1695292266932684, -0.0051666659144277748, 0.16409526077580217 },   // scores[r][k], row by row
         { 0.18073719139078542, 0.99558575770008229, -0.21466325267319564, 0.28045495747644306, 0.5197311544120421, 0.94083654129004135, -0.30585733934097065, 0.39808375918955136, -0.30694383222259564, 0.83681588588668498, 0.0048128928663776997, 0.40004230646092342, 0.99688153058068107, 0.21662029623463464, 0.0089363529541887678, 0.048056733662115818 }},  // correlation loadings [j][k], row by row
        // WithinCorr: prcomp(X - group means, center = TRUE, scale. = TRUE), 4 components
        {"WithinCorr", 4,
         { 2.2812678066053045, 1.4977703263657938, 0.12321343346362076, 0.097748433565281817 },
         { 57.031695165132597, 37.444258159144837, 3.080335836590518, 2.443710839132045 },
         { -0.14929314293982851, 0.77706927190912278, -0.56745237785637381, 0.22775579683275138, 0.47618820383465416, 0.53689256744004288, 0.3742020044884008, -0.58733638180622538, -0.58470135519620681, 0.32000652698877491, 0.69756856060800621, 0.26290350162669301, 0.63959415040445244, 0.074199328614536486, 0.22664677794595947, 0.73078383975582928 },   // loadings V[j][k], row by row
         { 0.45853548959668466, -2.1915929166865831, -0.43373773919311059, 0.17971346422238854, -0.60306502512291271, -1.8192861411452426, -0.46036637976266903, -0.07926859654284471, 1.0190130924255312, -1.3727922210832526, -0.61175113227262223, -0.029800599009739078, -1.0611136939085946, -0.91541060050739909, -0.20550220110222983, -0.38986059317168059, 1.0836276290964921, 0.091753107898931277, -0.06162632317339508, 0.59842332218152294, -1.4127066472843257, -0.15117910471321624, 0.091151439577854543, -0.71516850672363441, 0.99331042434907801, 0.87848087974720745, 0.039728914674166858, 0.1027286423508063, -1.2042464613286461, 1.5628937429782042, 0.24848645286544579, -0.27083148000332413, 1.3487697902396445, 1.6098292258726217, 0.72755015111549881, 0.66261515075498811, -0.62212459806294984, 2.3073040276387298, 0.66606681727106198, -0.058550804058483577 },   // scores[r][k], row by row
         { -0.090213131448600201, 0.99361334175611937, 0.89249746517598327, 0.092981365338700273, 0.27824044452924801, 0.94900928964530828, 0.87421763295693644, 0.36048967143224636, -0.5629484222880925, 0.82347228905433056, 0.83272702512916597, -0.29695832489151847, 0.95004457818830701, 0.24528533530471466, 0.2366725519264225, 0.94227595806197029 }},  // correlation loadings [j][k], row by row
        // BetweenCov: prcomp(group means, center = TRUE, scale. = FALSE), 2 components
        {"BetweenCov", 2,
         { 9.5269127900606936, 0.46519369142078904 },
         { 95.344388169972589, 4.6556118300274258 },
         { 0.6905559499272611, -0.12933216699872394, 0.61248203471610541, 0.19456559248048405, 0.35800360728736025, -0.42701591735001737, 0.14082490667249059, 0.87354154287695762 },   // loadings V[j][k], row by row
         { -3.9044852588934029, 0.8363149113545032, -3.4606195835452729, -0.97744554818407148, -2.269414389895354, 1.4310295327845, -1.900700552750036, -1.8782371532960682, 0.39029706404483921, 2.0419620313835298, -0.56966617699446398, -2.6101733622857499, 1.8309302022930247, 1.5262686503781282, 2.5858126280602014, -2.0353056444770665, 3.2250822543397737, 2.6054111805466245, 4.0727638133406927, -0.93982459820432784 },   // scores[r][k], row by row
         { 0.98437178371731382, -0.054837898830643196, 0.97050882739251665, 0.30561308648910751, 0.77539502961908602, -0.51887831103482251, 0.32241821688554012, 0.9702433013759586 }},  // correlation loadings [j][k], row by row
        // BetweenCorr: prcomp(group means, center = TRUE, scale. = TRUE), 2 components
        {"BetweenCorr", 2,
         { 3.3016612465925963, 0.69833875340740315 },
         { 82.541531164814927, 17.458468835185084 },
         { 0.54486529227245994, -0.16842089363740442, 0.55009953204241202, -0.035618305178495901, 0.51553601710028529, -0.41881550881811036, 0.36706257395155495, 0.89160490605201204 },   // loadings V[j][k], row by row
         { -2.0546340971699375, 0.95256839778738933, -1.8985165491589191, -0.13809633922820588, -1.3482192201729173, 1.1272421983228906, -1.1044024817974412, -0.87689793699540253, 0.30868000316485844, 1.1862641644226948, -0.41419467391447051, -1.505666477018925, 0.94795951576989046, 0.67995339042539915, 1.3154020940408853, -1.475860574182343, 2.0028409967928744, 1.1012860992339371, 2.2450844124451783, -1.050792922767434 },   // scores[r][k], row by row
         { 0.9734920661296228, -0.353741417118829, 0.97482194626005225, 0.0009101299704243177, 0.75779260159723016, -0.74934556000914609, 0.36691757065394126, 0.85441865681561446 }},  // correlation loadings [j][k], row by row
        // Wide4x6Cov: prcomp(X, center = TRUE, scale. = FALSE), 3 components
        {"Wide4x6Cov", 3,
         { 7.148653466732255, 3.606225150458255, 1.2559547161428164 },
         { 59.518380351618056, 30.024770558176009, 10.456849090205928 },
         { 0.52494908389743866, -0.11088780371244877, 0.29350171184955598, -0.56351366343528864, -0.059003755171674055, -0.12589725424028755, 0.32749063381093058, 0.47289687549998249, 0.47511111975686476, -0.10725810765134153, -0.39914253631805519, 0.36051174449973905, 0.39250965399440069, 0.24594824238661384, -0.71783388998164166, -0.36614555175141072, 0.73538132609847451, 0.16438320738777884 },   // loadings V[j][k], row by row
         { -0.46838094179421524, 1.2888708985165536, -1.4862052685686098, 0.45739674898142735, 1.9648287116930807, 1.201919859111968, 3.2471974794830323, -1.6695979939509726, -0.050260002327290089, -3.2362132866702442, -1.5841016162586616, 0.33454541178393249 },   // scores[r][k], row by row
         { 0.9633973673760331, -0.14453943450166579, 0.22577392322158771, -0.9929257048628094, -0.073842476219483574, -0.092982973325594256, 0.64260490473905785, 0.65906142539667423, 0.39076460172258626, -0.31669071224504808, -0.83704249233008732, 0.44616909217421075, 0.7483367732601498, 0.3330464155000627, -0.57364811418599337, -0.57069970633403311, 0.81410567211554707, 0.10739552979310489 }},  // correlation loadings [j][k], row by row
        // Wide4x6Corr: prcomp(X, center = TRUE, scale. = TRUE), 3 components
        {"Wide4x6Corr", 3,
         { 3.4310488100244192, 1.8658518229366339, 0.70309936703894693 },
         { 57.184146833740321, 31.097530382277231, 11.718322783982449 },
         { 0.47292139827581037, -0.32483619433270405, 0.22548492382864938, -0.52368079783480792, 0.16159793116675597, -0.12126436259727805, 0.41906669868372426, 0.27121441234372146, 0.60834188586292537, -0.29849967859939075, -0.57602688948306657, 0.32700461828284161, 0.45255658630403139, 0.15921171547785923, -0.59629481895502456, -0.18049197532072614, 0.66155494879728627, 0.31917412474022866 },   // loadings V[j][k], row by row
         { 0.1507057482063037, 1.2839292617718758, -0.97782063767212979, 0.72248814439068443, 0.98948945490709705, 1.0516943439070059, 1.7275670148781306, -1.5758991849124313, -0.18589195779143389, -2.6007609074751188, -0.69751953176654158, 0.11201825155655827 },   // scores[r][k], row by row
         { 0.87599658511123224, -0.4437138545795774, 0.18907141012747933, -0.97001868019530102, 0.22073661180947893, -0.10168140576839821, 0.776241037768997, 0.37046854512558097, 0.51010088056760428, -0.55291365555289818, -0.78683076557729226, 0.27419671012647756, 0.83827465963112036, 0.21747713217127596, -0.49999929200238574, -0.33432691901313805, 0.90365883318528095, 0.26763076136610153 }},  // correlation loadings [j][k], row by row
        // TwoRows: prcomp(X, center = TRUE, scale. = FALSE), 1 components
        {"TwoRows", 1,
         { 24.5 },
         { 100 },
         { 0.42857142857142866, -0.28571428571428575, 0.85714285714285732 },   // loadings V[j][k], row by row
         { -3.5000000000000009, 3.5000000000000009 },   // scores[r][k], row by row
         { 1, -1, 1 }},  // correlation loadings [j][k], row by row
        // MissingMeans: prcomp(X, center = TRUE, scale. = FALSE), 3 components
        {"MissingMeans", 3,
         { 10.864890267074156, 0.42016140709908767, 0.23261499249341464 },
         { 94.332390244616946, 3.6479733201090037, 2.0196364352740552 },
         { 0.49375677477075225, 0.86670745219522338, 0.070869172968571231, 0.47429468415443343, -0.33671487739103922, 0.81342955683106566, -0.72886816362825924, 0.3680234824746948, 0.57732998917115608 },   // loadings V[j][k], row by row
         { -4.9116012923578189, -0.16760065583541636, -0.13550108062417596, -1.8329645417752392, 1.0113970310296592, 0.40149073712460209, -0.47597672787276291, -0.85498521777450309, -0.055894630228681373, 0.2127172059822903, 0.063788128658298845, -0.56888215771441131, 2.5003553793451738, -0.42211595830707693, 0.7236381732836249, 4.5074699766783572, 0.36951667222903767, -0.36485104184095513 },   // scores[r][k], row by row
         { 0.9450819163846953, 0.32623032117353179, 0.019848145244475705, 0.96115486066719835, -0.13418464522760942, 0.24119663099007069, -0.98855360795898062, 0.098157204734041437, 0.11457280371048399 }},  // correlation loadings [j][k], row by row
    };
    return refs;
}

const Reference &reference(const std::string &name) {
    for (const Reference &r : references())
        if (name == r.name)
            return r;
    ADD_FAILURE() << "no reference " << name;
    return references().front();
}

const Rows X1 = {{2.1, 3.4, 1.0, 7.7}, {2.9, 3.1, 1.8, 6.2}, {3.3, 4.8, 0.7, 8.1}, {4.0, 4.1, 2.6, 5.5},
                 {5.2, 6.0, 1.9, 9.4}, {4.8, 5.1, 3.3, 4.9}, {6.1, 7.3, 2.2, 8.8}, {7.4, 6.6, 4.1, 6.0},
                 {6.6, 8.2, 3.0, 10.3}, {8.0, 7.9, 4.4, 7.2}};
const std::vector<int> G1 = {1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
const Rows X2 = {{1.0, 4.0, 2.5, 0.3, 9.1, 5.5},
                 {2.2, 3.1, 4.4, 0.9, 7.7, 6.1},
                 {3.7, 1.9, 3.0, 1.6, 8.8, 2.2},
                 {0.4, 5.5, 1.1, 2.4, 6.0, 4.7}};
const Rows X3 = {{1, 5, 2}, {4, 3, 8}};
const Rows X4 = {{1.5, 2.0, 9.0}, {NA, 3.5, 7.5}, {3.1, 4.4, NA}, {4.2, 4.0, 5.1}, {5.0, 6.3, 4.0}, {6.6, 6.1, 2.2}};

struct PcaCase {
    const char *name;
    Rows x;
    std::vector<int> groups;
    int numgroups;
    Tpcamatrix matrix;
    Tpcagroupmode mode;
};

class PcaAgainstR : public ::testing::TestWithParam<PcaCase> {};

void expectnear(const std::vector<double> &want, const TarrayDD &got, int rows, int cols, double tol, const char *what) {
    ASSERT_EQ(want.size(), static_cast<std::size_t>(rows) * cols) << what;
    for (int i = 1; i <= rows; ++i)
        for (int k = 1; k <= cols; ++k)
            EXPECT_NEAR(got[i][k], want[static_cast<std::size_t>((i - 1) * cols + (k - 1))], tol)
                << what << " [" << i << "][" << k << "]";
}

// Eigenvalues and percentages to 1e-12 relative, loadings, scores and
// correlations to 1e-10 absolute (all of order 1 to 10 here).
TEST_P(PcaAgainstR, EigenvaluesLoadingsScores) {
    const PcaCase &c = GetParam();
    const Reference &r = reference(c.name);
    Tdialogrecorder rec;
    Tpcaoptions o;
    o.matrix = c.matrix;
    o.groups = c.mode;
    const Tmyarray data = selection(c.x, c.groups, c.numgroups);
    const Tpcaresult res = pcacompute(data, o);
    ASSERT_EQ(res.status, Tpcastatus::ok);
    EXPECT_EQ(res.err, PCA_OK);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_EQ(res.groupmode, c.mode);
    ASSERT_EQ(res.numcomp, r.numcomp);
    EXPECT_EQ(res.numaxes, r.numcomp);
    for (int k = 1; k <= r.numcomp; ++k) {
        EXPECT_NEAR(res.d[k], r.eig[static_cast<std::size_t>(k - 1)], 1e-12 * r.eig[0]) << "eigenvalue " << k;
        EXPECT_NEAR(res.percent[k], r.pct[static_cast<std::size_t>(k - 1)], 1e-10) << "percent " << k;
    }
    expectnear(r.load, res.V, res.N, r.numcomp, 1e-10, "loadings");
    expectnear(r.scores, res.scores, res.M, r.numcomp, 1e-10, "scores");
    expectnear(r.corr, res.loadcorr, res.N, r.numcomp, 1e-10, "correlations");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcaAgainstR,
    ::testing::Values(PcaCase{"Cov10x4", X1, {}, 0, Tpcamatrix::covariance, Tpcagroupmode::disregard},
                      PcaCase{"Corr10x4", X1, {}, 0, Tpcamatrix::correlation, Tpcagroupmode::disregard},
                      PcaCase{"WithinCov", X1, G1, 3, Tpcamatrix::covariance, Tpcagroupmode::within},
                      PcaCase{"WithinCorr", X1, G1, 3, Tpcamatrix::correlation, Tpcagroupmode::within},
                      PcaCase{"BetweenCov", X1, G1, 3, Tpcamatrix::covariance, Tpcagroupmode::between},
                      PcaCase{"BetweenCorr", X1, G1, 3, Tpcamatrix::correlation, Tpcagroupmode::between},
                      PcaCase{"Wide4x6Cov", X2, {}, 0, Tpcamatrix::covariance, Tpcagroupmode::disregard},
                      PcaCase{"Wide4x6Corr", X2, {}, 0, Tpcamatrix::correlation, Tpcagroupmode::disregard},
                      PcaCase{"TwoRows", X3, {}, 0, Tpcamatrix::covariance, Tpcagroupmode::disregard},
                      PcaCase{"MissingMeans", X4, {}, 0, Tpcamatrix::covariance, Tpcagroupmode::disregard}),
    [](const ::testing::TestParamInfo<PcaCase> &i) { return std::string(i.param.name); });


// ---------------------------------------------------------------------------
// A tall selection, 70001 rows by 3 columns: the rows are reduced in several
// parts whose results are combined, and the scores formed from the data.
// Reference: R 4.x prcomp, the last section of gen_pca_reference.R (XT there).

struct TallCase {
    const char *name;
    Tpcamatrix matrix;
    std::vector<double> eig, load, scores, corr; // scores of rows 1, 35000, 70001
};

class PcaTall : public ::testing::TestWithParam<TallCase> {};

TEST_P(PcaTall, AgreesWithRAcrossTheCombinedParts) {
    const TallCase &c = GetParam();
    Rows x(70001, std::vector<double>(3));
    for (long long i = 1; i <= 70001; ++i) {
        const double u = static_cast<double>((i * 7919) % 1000) / 1000;
        const double v = static_cast<double>((i * 104729) % 997) / 997;
        const double w = static_cast<double>((i * 31) % 17) / 17;
        x[static_cast<std::size_t>(i - 1)] = {u + 2 * v, 3 * u - v + w, 0.5 * v + 2 * w - u * v};
    }
    Tdialogrecorder rec;
    Tpcaoptions o;
    o.matrix = c.matrix;
    const Tpcaresult res = pcacompute(selection(x), o);
    ASSERT_EQ(res.status, Tpcastatus::ok);
    EXPECT_TRUE(rec.errors().empty());
    ASSERT_EQ(res.numcomp, 3);
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(res.d[k], c.eig[static_cast<std::size_t>(k - 1)], 1e-12 * c.eig[0]) << "eigenvalue " << k;
    expectnear(c.load, res.V, 3, 3, 1e-10, "loadings");
    expectnear(c.corr, res.loadcorr, 3, 3, 1e-10, "correlations");
    const int rows[] = {1, 35000, 70001};
    for (int r = 0; r < 3; ++r)
        for (int k = 1; k <= 3; ++k)
            EXPECT_NEAR(res.scores[rows[r]][k], c.scores[static_cast<std::size_t>(3 * r + k - 1)], 1e-10)
                << "score of row " << rows[r] << ", component " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcaTall,
    ::testing::Values(
        TallCase{"Cov", Tpcamatrix::covariance,
                 {0.9324387314249315, 0.43445480103334622, 0.32668750873226854},
                 {0.15329892367876374, 0.83878353953812812, 0.52243814351444695, 0.98631623623308917,
                  -0.09742311974493334, -0.13300006722613711, 0.060660713331819549, -0.53567799053074217,
                  0.84224068312984068},
                 {2.0048434650512013, -0.9813971838457044, 0.047271398005287395, -1.5616167652629809,
                  -0.27273948700960932, 0.45471239722631485, 1.8811610030238348, -0.51469223876727166,
                  0.35946679384313573},
                 {0.22930568837341997, 0.85642191102040754, 0.46255854937915208, 0.99458603262892986,
                  -0.067057962614826938, -0.079384213477199206, 0.097647850669656366, -0.5886011770625863,
                  0.80250454928313897}},
        TallCase{"Corr", Tpcamatrix::correlation,
                 {1.1425661000503815, 1.0708797748912586, 0.78655412505835864},
                 {0.766981318615785, -0.11887895122972883, 0.6305612197470688, 0.56392679013490177,
                  0.59373042102316198, -0.57399543771689054, -0.30614740283487268, 0.79583414233505856,
                  0.52241916660023469},
                 {0.28287889207056277, 2.283479148888754, -1.1201301561554711, -1.4226664193710827,
                  -0.35729614197508891, 1.0965876164530695, 0.79338699095509413, 2.06248958210332,
                  -0.46696468072577124},
                 {0.81983310864862924, -0.12301988683875875, 0.55923142025972072, 0.6027863289303127,
                  0.61441195814261418, -0.50906442357139392, -0.32724366406184846, 0.82355560105241021,
                  0.46332251866985613}}),
    [](const ::testing::TestParamInfo<TallCase> &i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Data in huge or tiny units: the analysis of X1 in other units. Percentages,
// loadings and correlations do not depend on the units; under "Variance-
// covariance" the eigenvalues scale by f^2 and the scores by f, under
// "Correlation" nothing changes. (Reference: R's prcomp above, on X1.)

struct UnitsCase {
    const char *name;
    Tpcamatrix matrix;
    double f;       // every column multiplied by f ...
    double column1; // ... and column 1 once more by this
    const char *reference;
};

class PcaInOtherUnits : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(PcaInOtherUnits, GivesTheAnalysisOfTheUnscaledData) {
    const UnitsCase &c = GetParam();
    const Reference &r = reference(c.reference);
    Rows x = X1;
    for (auto &row : x) {
        for (double &v : row)
            v *= c.f;
        row[0] *= c.column1;
    }
    Tdialogrecorder rec;
    Tpcaoptions o;
    o.matrix = c.matrix;
    o.bootn = 1;
    Trunhooks hooks; // one replicate that draws every row once: the data themselves
    int next = 0;
    hooks.randomindex = [&](int32_t range) { return static_cast<int32_t>(next++ % range); };
    const Tpcaresult res = pcacompute(selection(x), o, hooks);
    ASSERT_EQ(res.status, Tpcastatus::ok);
    EXPECT_TRUE(rec.errors().empty());
    ASSERT_TRUE(res.boot.done);
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(res.boot.booteiglo[k], r.pct[static_cast<std::size_t>(k - 1)], 1e-10) << "bootstrap " << k;
    const bool cov = c.matrix == Tpcamatrix::covariance;
    const double f = cov ? c.f : 1.0;
    // Every component is an axis, whatever the scale of its eigenvalue.
    EXPECT_EQ(res.numaxes, 4);
    for (int k = 1; k <= 4; ++k) {
        const double want = r.eig[static_cast<std::size_t>(k - 1)];
        // Eigenvalues below the smallest normal double keep few digits; only
        // the scale-free values are checked there. Beyond the largest double
        // an eigenvalue is infinite, and its root is still held.
        if (std::isfinite(want * f * f) && want * f * f > 1e-300) {
            EXPECT_NEAR(res.d[k] / (f * f), want, 1e-12 * r.eig[0]) << "eigenvalue " << k;
        } else if (!std::isfinite(want * f * f)) {
            EXPECT_TRUE(std::isinf(res.d[k])) << "eigenvalue " << k;
        }
        if (want * f * f > 1e-300) {
            EXPECT_NEAR(res.root[k] / f, std::sqrt(want), 1e-10 * std::sqrt(r.eig[0])) << "root " << k;
        }
        EXPECT_NEAR(res.percent[k], r.pct[static_cast<std::size_t>(k - 1)], 1e-10) << "percent " << k;
    }
    TarrayDD scores = res.scores;
    for (int i = 1; i <= res.M; ++i)
        for (int k = 1; k <= 4; ++k)
            scores[i][k] /= f;
    expectnear(r.load, res.V, 4, 4, 1e-10, "loadings");
    expectnear(r.scores, scores, 10, 4, 1e-10, "scores");
    expectnear(r.corr, res.loadcorr, 4, 4, 1e-10, "correlations");
}

INSTANTIATE_TEST_SUITE_P(
    HugeAndTiny, PcaInOtherUnits,
    ::testing::Values(
        // The standard deviation of a column near 1e200 overflowed: loadings 0.
        UnitsCase{"CorrelationColumnNear1e200", Tpcamatrix::correlation, 1.0, 1e200, "Corr10x4"},
        // Squares of 1e-300 underflowed: "Zero variance in column".
        UnitsCase{"CorrelationNear1eMinus300", Tpcamatrix::correlation, 1e-300, 1.0, "Corr10x4"},
        // d[1] = 7e307 is a double, w^2 = 9 d[1] is not: inf and NaN percentages.
        UnitsCase{"CovarianceNear3e153", Tpcamatrix::covariance, 3e153, 1.0, "Cov10x4"},
        // Eigenvalues near 1e-320 keep a few bits: percentages off by whole units.
        UnitsCase{"CovarianceNear1eMinus160", Tpcamatrix::covariance, 1e-160, 1.0, "Cov10x4"},
        // Eigenvalues near 2^1200 are no doubles: the analysis was refused.
        UnitsCase{"CovarianceTimes2To600", Tpcamatrix::covariance, 0x1p600, 1.0, "Cov10x4"},
        UnitsCase{"CovarianceTimes2ToMinus600", Tpcamatrix::covariance, 0x1p-600, 1.0, "Cov10x4"},
        UnitsCase{"CorrelationTimes2To600", Tpcamatrix::correlation, 0x1p600, 1.0, "Corr10x4"}),
    [](const ::testing::TestParamInfo<UnitsCase> &i) { return std::string(i.param.name); });

// Columns in awkward units keep their variation beside the rounding rule:
// survey coordinates near 1e5 varying by millimetres, counts near 1e9, and
// measurements near 1e-6. A correlation does not change under a positive
// scale and a shift of a column, so the analysis is R's of X1 (Corr10x4),
// to the digits the shifts leave (1e9 + 3.4 keeps about 7 of them).
TEST(PcaShapes, AwkwardUnitsKeepTheirVariation) {
    Rows x = X1;
    for (auto &row : x) {
        row[0] = 1e5 + row[0] * 1e-3;
        row[1] = 1e9 + row[1];
        row[2] = row[2] * 1e-6;
    }
    Tdialogrecorder rec;
    Tpcaoptions o;
    o.matrix = Tpcamatrix::correlation;
    const Tpcaresult r = pcacompute(selection(x), o);
    ASSERT_EQ(r.status, Tpcastatus::ok);
    EXPECT_TRUE(rec.errors().empty());
    const Reference &ref = reference("Corr10x4");
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(r.percent[k], ref.pct[static_cast<std::size_t>(k - 1)], 1e-5) << k;
    expectnear(ref.load, r.V, 4, 4, 1e-6, "loadings");
}

// A variance near 1e400 is no double: its eigenvalue is infinite (shown as
// "NA"), never a wrong number, while its root, the percentages and the
// scores are held; no message.
TEST(PcaShapes, EigenvalueBeyondTheLargestDoubleIsInfinite) {
    Rows x = X1;
    for (auto &row : x)
        row[0] *= 1e200;
    Tdialogrecorder rec;
    const Tpcaresult r = pcacompute(selection(x), {});
    ASSERT_EQ(r.status, Tpcastatus::ok);
    EXPECT_TRUE(rec.errors().empty());
    EXPECT_TRUE(std::isinf(r.d[1]));
    EXPECT_TRUE(std::isfinite(r.root[1]) && r.root[1] > 1e199);
    double pct = 0.0;
    for (int k = 1; k <= r.numcomp; ++k)
        pct += r.percent[k];
    EXPECT_NEAR(pct, 100.0, 1e-10);
    EXPECT_NEAR(r.percent[1], 100.0, 1e-10);
}

// ---------------------------------------------------------------------------
// Shapes and decomposition routes.

// Sums of the first numcomp eigenvalues equal the total variance when the
// components cover it (rows <= columns: rank rows - 1), V is orthonormal and
// the scores are arr V. Both routes of the decomposition (LAPACK from 64
// components, Golub-Reinsch below) give the same analysis.
TEST(PcaShapes, WideMatrixThinDecompositionBothRoutes) {
    Tdialogrecorder rec;
    const int m = 70, n = 900;
    const Tmyarray data = selection(synthetic(m, n));
    TarrayDD xc = data.arr; // centred by hand
    for (int j = 1; j <= n; ++j) {
        double mean = 0.0;
        for (int i = 1; i <= m; ++i)
            mean += xc[i][j] / m;
        for (int i = 1; i <= m; ++i)
            xc[i][j] -= mean;
    }
    const Tpcaresult viaLapack = pcacompute(data, {});
    const int saved = svdlapackmin();
    setsvdlapackmin(INT_MAX);
    const Tpcaresult viaGolub = pcacompute(data, {});
    setsvdlapackmin(saved);
    for (const Tpcaresult *r : {&viaLapack, &viaGolub}) {
        ASSERT_EQ(r->status, Tpcastatus::ok);
        ASSERT_EQ(r->numcomp, m - 1);
        EXPECT_EQ(r->V.length(), n + 1);
        EXPECT_LE(r->V.rowlength(), m + 1); // never n x n
        double trace = 0.0;
        for (int j = 1; j <= n; ++j) {
            double ss = 0.0;
            for (int i = 1; i <= m; ++i)
                ss += xc[i][j] * xc[i][j];
            trace += ss / (m - 1);
        }
        double sum = 0.0;
        for (int k = 1; k <= r->numcomp; ++k)
            sum += r->d[k];
        EXPECT_NEAR(sum, trace, 1e-10 * trace);
        for (int a = 1; a <= 5; ++a)
            for (int b = a; b <= 5; ++b) {
                double dot = 0.0;
                for (int j = 1; j <= n; ++j)
                    dot += r->V[j][a] * r->V[j][b];
                EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
            }
        for (int i : {1, 35, 70})
            for (int k : {1, 2, 69}) {
                double sc = 0.0;
                for (int j = 1; j <= n; ++j)
                    sc += xc[i][j] * r->V[j][k];
                EXPECT_NEAR(r->scores[i][k], sc, 1e-10);
            }
    }
    for (int k = 1; k <= 68; ++k) {
        EXPECT_NEAR(viaLapack.d[k], viaGolub.d[k], 1e-11 * viaLapack.d[1]);
        for (int j : {1, 450, 900})
            EXPECT_NEAR(viaLapack.V[j][k], viaGolub.V[j][k], 1e-8);
    }
    EXPECT_TRUE(rec.errors().empty());
}

TEST(PcaShapes, ComponentCountsAndAxes) {
    Tdialogrecorder rec;
    struct Case {
        int m, n, numcomp;
    } cases[] = {{2, 3, 1}, {4, 6, 3}, {6, 6, 5}, {10, 4, 4}, {3, 2, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + "x" + std::to_string(c.n));
        const Tpcaresult r = pcacompute(selection(synthetic(c.m, c.n)), {});
        ASSERT_EQ(r.status, Tpcastatus::ok);
        EXPECT_EQ(r.numcomp, c.numcomp);
        EXPECT_EQ(r.numaxes, c.numcomp);
        EXPECT_EQ(r.summarycolumns, 3);
        double pct = 0.0;
        for (int k = 1; k <= r.numcomp; ++k)
            pct += r.percent[k];
        EXPECT_NEAR(pct, 100.0, 1e-10);
    }
    // Two rows: one component carrying 100 per cent.
    const Tpcaresult two = pcacompute(selection(X3), {});
    EXPECT_DOUBLE_EQ(two.percent[1], 100.0);
}

// A constant column under "Variance-covariance" is accepted and loads 0.
TEST(PcaShapes, ConstantColumnUnderCovariance) {
    Tdialogrecorder rec;
    Rows x = synthetic(8, 3);
    for (auto &row : x)
        row.push_back(4.0);
    const Tpcaresult r = pcacompute(selection(x), {});
    ASSERT_EQ(r.status, Tpcastatus::ok);
    EXPECT_EQ(r.numcomp, 4);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(r.V[4][k], 0.0, 1e-12);
        EXPECT_EQ(r.loadcorr[4][k], 0.0);
    }
    EXPECT_LT(r.d[4], 1e-25);
    EXPECT_EQ(r.numaxes, 3); // the combos stop before the null component
}

// Rows with a "?" group take no part in the within-group matrix: the analysis
// equals that of the grouped rows alone.
TEST(PcaGroups, UngroupedRowsLeftOutOfWithinGroupMatrix) {
    Tdialogrecorder rec;
    Rows x = X1;
    std::vector<int> g = G1;
    x.push_back({40.0, -3.0, 12.0, 0.5});
    g.push_back(0);
    Tpcaoptions o;
    o.groups = Tpcagroupmode::within;
    const Tpcaresult with = pcacompute(selection(x, g, 3), o);
    ASSERT_EQ(with.status, Tpcastatus::ok);
    EXPECT_EQ(with.rows, 10);
    EXPECT_EQ(with.M, 11);
    const Reference &r = reference("WithinCov");
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(with.d[k], r.eig[static_cast<std::size_t>(k - 1)], 1e-12);
    expectnear(r.load, with.V, 4, 4, 1e-10, "loadings");
}

// One group: "Groups" has no effect; the plain analysis runs and the
// bootstrap is allowed.
TEST(PcaGroups, SingleGroupIsPlainAnalysis) {
    Tdialogrecorder rec;
    Tpcaoptions o;
    o.groups = Tpcagroupmode::between;
    const Tpcaresult r = pcacompute(selection(X1), o);
    ASSERT_EQ(r.status, Tpcastatus::ok);
    EXPECT_EQ(r.groupmode, Tpcagroupmode::disregard);
    EXPECT_NEAR(r.d[1], reference("Cov10x4").eig[0], 1e-12);
}

// ---------------------------------------------------------------------------
// Refusals and their messages.

TEST(PcaMessages, SizeChecks) {
    struct Case {
        int m, n;
        const char *message; // nullptr: accepted
    } cases[] = {{1, 5, "At least 2 rows and 2 columns required"},
                 {5, 1, "At least 2 rows and 2 columns required"},
                 {2, 10001, "PCA handles maximum 10,000 columns"},
                 {2, 10000, nullptr},
                 {2, 2, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + "x" + std::to_string(c.n));
        Tdialogrecorder rec;
        Tmyarray a;
        a.numrows = c.m;
        a.numcolumns = c.n;
        a.arr = TarrayDD(c.m + 1, c.n + 1);
        EXPECT_EQ(pcacheck(a), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(rec.errors(), std::vector<std::string>{c.message});
            const Tpcaresult r = pcacompute(a, {});
            EXPECT_EQ(r.status, Tpcastatus::stopped);
        } else {
            EXPECT_TRUE(rec.errors().empty());
        }
    }
}

struct RefusalCase {
    const char *name;
    Rows x;
    std::vector<int> groups;
    int numgroups;
    Tpcaoptions options;
    Tpcastatus status;
    int err;
    std::vector<std::string> messages;
};

Tpcaoptions opts(Tpcamatrix m, Tpcagroupmode g = Tpcagroupmode::disregard, int bootn = 0,
                 Tpcamissing miss = Tpcamissing::means) {
    Tpcaoptions o;
    o.matrix = m;
    o.groups = g;
    o.bootn = bootn;
    o.missing = miss;
    return o;
}

TEST(PcaMessages, DataRefusals) {
    const Rows constcol = {{1, 5, 2}, {2, 5, 4}, {3, 5, 1}, {4, 5, 7}};
    const Rows allconst = {{1, 5}, {1, 5}, {1, 5}};
    const Rows emptycol = {{1, NA, 2}, {2, NA, 4}, {3, NA, 1}};
    const Rows fourrows = {{1, 2}, {2, 1}, {4, 4}, {3, 6}};
    const RefusalCase cases[] = {
        {"ConstantColumnCorrelation", constcol, {}, 0, opts(Tpcamatrix::correlation), Tpcastatus::stopped, 0,
         {"Zero variance in column"}},
        {"ConstantColumnIterative", {{1, 5, 2}, {2, 5, NA}, {3, 5, 1}, {4, 5, 7}}, {}, 0,
         opts(Tpcamatrix::correlation, Tpcagroupmode::disregard, 0, Tpcamissing::iterative), Tpcastatus::stopped, 0,
         {"Zero variance in column"}}, // once, not again at the scaling step
        {"AllConstant", allconst, {}, 0, opts(Tpcamatrix::covariance), Tpcastatus::failed, 1,
         {"Total variance is zero"}},
        {"ColumnWithoutValues", emptycol, {}, 0, opts(Tpcamatrix::covariance), Tpcastatus::stopped, 0,
         {"No values for variable B"}},
        {"EmptyGroup", fourrows, {1, 1, 3, 3}, 3, opts(Tpcamatrix::covariance, Tpcagroupmode::within),
         Tpcastatus::stopped, 0, {"No values for variable A in group b"}},
        {"EmptyGroupBetween", fourrows, {2, 2, 3, 3}, 3, opts(Tpcamatrix::covariance, Tpcagroupmode::between),
         Tpcastatus::stopped, 0, {"No values for variable A in group a"}},
        {"BootstrapWithinGroup", X1, G1, 3, opts(Tpcamatrix::covariance, Tpcagroupmode::within, 100),
         Tpcastatus::ok, 0, {"Bootstrapping not yet supported for within- or between-group PCA"}},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        const Tpcaresult r = pcacompute(selection(c.x, c.groups, c.numgroups), c.options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(rec.errors(), c.messages);
    }
}

// Identical rows hold no variance, though centring leaves the rounding of
// their means (three times 0.1 sums to 0.30000000000000004, so their mean is
// not 0.1; likewise in the other columns). Each column is judged on its own
// scale, whatever its units and the data's power of two: no component of
// that noise with 100 per cent, and no column of it scaled up to unit
// variance, but the messages of constant data. Within groups of identical
// rows, and between groups with equal means, the same.
TEST(PcaMessages, IdenticalRowsHaveNoVarianceInAnyUnits) {
    // Values whose mean of three does not come out exact, in every column.
    const std::vector<double> row = {0.1, 123456.78, 9.1e-7, -7.1};
    const Rows same(3, row);
    Rows twogroups = same;
    for (int i = 0; i < 3; ++i)
        twogroups.push_back({0.7, 1e9 + 0.7, 1.3e-8, -3.3});
    Rows gap = twogroups; // pairwise deletion takes its own route within groups
    gap[1][2] = NA;
    // Group b spread about group a's rows: the same means, up to rounding.
    Rows equalmeans = same;
    equalmeans.push_back({0.1 + 0.05, 123456.78 + 1000, 9.1e-7 + 1e-7, -7.1 + 2});
    equalmeans.push_back({0.1 - 0.05, 123456.78 - 1000, 9.1e-7 - 1e-7, -7.1 - 2});
    equalmeans.push_back(row);
    const std::vector<int> groups = {1, 1, 1, 2, 2, 2};
    for (int power : {0, 600, -600}) {
        const auto scaled = [power](Rows x) {
            for (auto &r : x)
                for (double &v : r)
                    if (v != NA)
                        v = std::ldexp(v, power);
            return x;
        };
        const RefusalCase cases[] = {
            {"Covariance", scaled(same), {}, 0, opts(Tpcamatrix::covariance), Tpcastatus::failed, 1,
             {"Total variance is zero"}},
            {"Correlation", scaled(same), {}, 0, opts(Tpcamatrix::correlation), Tpcastatus::stopped, 0,
             {"Zero variance in column"}},
            {"WithinGroups", scaled(twogroups), groups, 2, opts(Tpcamatrix::covariance, Tpcagroupmode::within),
             Tpcastatus::failed, 1, {"Total variance is zero"}},
            {"WithinGroupsPairwise", scaled(gap), groups, 2,
             opts(Tpcamatrix::covariance, Tpcagroupmode::within, 0, Tpcamissing::pairwise), Tpcastatus::failed, 1,
             {"Total variance is zero"}},
            {"BetweenGroups", scaled(equalmeans), groups, 2, opts(Tpcamatrix::covariance, Tpcagroupmode::between),
             Tpcastatus::failed, 1, {"Total variance is zero"}},
        };
        for (const RefusalCase &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " 2^" + std::to_string(power));
            Tdialogrecorder rec;
            const Tpcaresult r = pcacompute(selection(c.x, c.groups, c.numgroups), c.options);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.err, c.err);
            EXPECT_EQ(rec.errors(), c.messages);
        }
    }
}

TEST(PcaMessages, BootstrapInGroupModeResetsCount) {
    Tdialogrecorder rec;
    const Tpcaresult r = pcacompute(selection(X1, G1, 3), opts(Tpcamatrix::covariance, Tpcagroupmode::between, 100));
    EXPECT_EQ(r.bootn, 0);
    EXPECT_EQ(r.summarycolumns, 5);
    EXPECT_FALSE(r.boot.done);
    // A negative count: no bootstrap, still the wide table.
    const Tpcaresult neg = pcacompute(selection(X1), opts(Tpcamatrix::covariance, Tpcagroupmode::disregard, -5));
    EXPECT_EQ(neg.summarycolumns, 5);
    EXPECT_FALSE(neg.boot.done);
    EXPECT_EQ(rec.errors().size(), 1u);
}

TEST(PcaMessages, BootstrapCount) {
    struct Case {
        const char *text;
        bool ok;
        int value;
    } cases[] = {{"0", true, 0},   {"100", true, 100}, {" 250 ", true, 250}, {"-5", true, -5},
                 {"+7", true, 7},  {"", false, 0},     {"abc", false, 0},    {"12x", false, 0},
                 {"1.5", false, 0}, {"-", false, 0},   {"99999999999", false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Tdialogrecorder rec;
        int bootn = 12345;
        EXPECT_EQ(pcabootcount(c.text, bootn), c.ok);
        if (c.ok) {
            EXPECT_EQ(bootn, c.value);
            EXPECT_TRUE(rec.errors().empty());
        } else {
            EXPECT_EQ(bootn, 12345);
            EXPECT_EQ(rec.errors(), std::vector<std::string>{"'" + std::string(c.text) + "' is not a valid integer value"});
        }
    }
}

TEST(PcaMessages, CountMissing) {
    EXPECT_EQ(pcacountmissing(selection(X4)), 2);
    EXPECT_EQ(pcacountmissing(selection(X1)), 0);
}

// ---------------------------------------------------------------------------
// Iterative imputation.

// A rank-2 matrix plus column offsets, 5% of its cells removed (9 of 180),
// comes back: centring (and, with "Correlation", scaling) keeps the rank at 2,
// and the missing cells of a rank-2 matrix are the fixed point.
TEST(PcaImpute, RecoversRankTwoMatrix) {
    const int m = 30, n = 6;
    Rows truth(m, std::vector<double>(n));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j)
            truth[i][j] = std::sin(0.3 * i + 1.0) * (1.0 + j) + std::cos(0.7 * i) * (2.0 - 0.5 * j) + 3.0 * j + 1.0;
    const int removed[][2] = {{1, 1}, {4, 3}, {7, 5}, {10, 2}, {13, 6}, {17, 4}, {21, 1}, {25, 3}, {29, 6}};
    for (Tpcamatrix mode : {Tpcamatrix::covariance, Tpcamatrix::correlation}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Tdialogrecorder rec;
        Rows x = truth;
        for (const auto &c : removed)
            x[static_cast<std::size_t>(c[0] - 1)][static_cast<std::size_t>(c[1] - 1)] = NA;
        Tmyarray a = selection(x);
        int nmiss = 0, err = 0;
        const Timputeoutcome o = iterate_missing(a.arr, m, n, mode, nmiss, err);
        EXPECT_EQ(o.status, Tpcastatus::ok);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(nmiss, 9);
        EXPECT_LT(o.rounds, 101);
        for (int i = 1; i <= m; ++i)
            for (int j = 1; j <= n; ++j)
                EXPECT_NEAR(a.arr[i][j], truth[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)], 2e-3)
                    << i << "," << j;
        EXPECT_TRUE(rec.errors().empty());
    }
}

// Two columns: two components reproduce the completed matrix, so the filled
// cells keep their column means, as mean imputation gives them.
TEST(PcaImpute, TwoColumnsGiveMeanImputation) {
    Tdialogrecorder rec;
    const Rows x = {{1, 2}, {NA, 3}, {4, 1}, {5, NA}, {2, 7}};
    Tmyarray a = selection(x);
    int nmiss = 0, err = 0;
    const Timputeoutcome o = iterate_missing(a.arr, 5, 2, Tpcamatrix::covariance, nmiss, err);
    EXPECT_EQ(o.status, Tpcastatus::ok);
    EXPECT_LE(o.rounds, 2);
    EXPECT_NEAR(a.arr[2][1], 3.0, 1e-12);  // mean of 1, 4, 5, 2
    EXPECT_NEAR(a.arr[4][2], 3.25, 1e-12); // mean of 2, 3, 1, 7
    EXPECT_EQ(a.arr[1][1], 1.0);
}

TEST(PcaImpute, ProgressEveryRoundAndCancel) {
    Tdialogrecorder rec;
    Rows x = synthetic(12, 5, 3);
    x[2][1] = NA;
    x[7][4] = NA;
    std::vector<int> calls;
    Trunhooks hooks;
    hooks.progress = [&](int round) {
        calls.push_back(round);
        return round < 1;
    };
    const Tpcaresult r =
        pcacompute(selection(x), opts(Tpcamatrix::covariance, Tpcagroupmode::disregard, 0, Tpcamissing::iterative), hooks);
    EXPECT_EQ(r.status, Tpcastatus::cancelled);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    EXPECT_TRUE(rec.errors().empty());
}

// ---------------------------------------------------------------------------
// Broken stick.

TEST(PcaBrokenStick, Values) {
    const TarrayE b4 = brokenstick(4); // 25 (1 + 1/2 + 1/3 + 1/4), 25 (1/2 + 1/3 + 1/4), ...
    EXPECT_NEAR(b4[1], 52.083333333333, 1e-9);
    EXPECT_NEAR(b4[2], 27.083333333333, 1e-9);
    EXPECT_NEAR(b4[3], 14.583333333333, 1e-9);
    EXPECT_NEAR(b4[4], 6.25, 1e-12);
    EXPECT_DOUBLE_EQ(brokenstick(1)[1], 100.0);
}

// ---------------------------------------------------------------------------
// Bootstrap.

// Resampling index r for row r reproduces the data, so every replicate is
// the full-data analysis and both limits are its values.
TEST(PcaBootstrap, IdentityResampleGivesFullDataValues) {
    Tdialogrecorder rec;
    for (Tpcamatrix mode : {Tpcamatrix::covariance, Tpcamatrix::correlation}) {
        const Tmyarray data = selection(X1);
        int next = 0;
        Trunhooks hooks;
        hooks.randomindex = [&](int32_t range) { return static_cast<int32_t>(next++ % range); };
        for (int B : {1, 10}) {
            next = 0;
            const Tpcaresult r = pcacompute(data, opts(mode, Tpcagroupmode::disregard, B), hooks);
            ASSERT_TRUE(r.boot.done);
            for (int k = 1; k <= r.numcomp; ++k) {
                EXPECT_NEAR(r.boot.booteiglo[k], r.percent[k], 1e-9);
                EXPECT_NEAR(r.boot.booteighi[k], r.percent[k], 1e-9); // B = 1: not position 0
                for (int j = 1; j <= r.N; ++j) {
                    EXPECT_NEAR(r.boot.bootloadlo[j][k], r.V[j][k], 1e-9);
                    EXPECT_NEAR(r.boot.bootloadhi[j][k], r.V[j][k], 1e-9);
                }
            }
        }
    }
    EXPECT_TRUE(rec.errors().empty());
}

// A reproducible resampler for the tests (the program's generator is shared
// and seeded from the clock).
std::function<int32_t(int32_t)> lcg(unsigned seed) {
    return [state = seed](int32_t range) mutable {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>((static_cast<unsigned long long>(state) * static_cast<unsigned>(range)) >> 32);
    };
}

// Two components of very different size: the interval of the first
// percentage is narrow and holds the full-data value; the loadings intervals
// hold the full-data coefficients (components matched, signs aligned).
TEST(PcaBootstrap, SeparatedComponentsNarrowIntervals) {
    Tdialogrecorder rec;
    Rows x;
    for (int i = 0; i < 60; ++i) {
        const double t = std::sin(1.3 * i) * 10.0;
        const double u = std::cos(2.9 * i + 0.4);
        x.push_back({t + 0.1 * u, 0.8 * t - u, 0.5 * t + 0.3 * u, -0.2 * t + 0.05 * std::sin(7.1 * i)});
    }
    Trunhooks hooks;
    hooks.randomindex = lcg(7);
    const Tpcaresult r = pcacompute(selection(x), opts(Tpcamatrix::covariance, Tpcagroupmode::disregard, 200), hooks);
    ASSERT_TRUE(r.boot.done);
    EXPECT_GT(r.percent[1], 98.0);
    EXPECT_LE(r.boot.booteiglo[1], r.percent[1]);
    EXPECT_GE(r.boot.booteighi[1], r.percent[1]);
    EXPECT_LT(r.boot.booteighi[1] - r.boot.booteiglo[1], 1.0);
    for (int j = 1; j <= 4; ++j) {
        EXPECT_LE(r.boot.bootloadlo[j][1], r.V[j][1] + 1e-12);
        EXPECT_GE(r.boot.bootloadhi[j][1], r.V[j][1] - 1e-12);
        EXPECT_LT(r.boot.bootloadhi[j][1] - r.boot.bootloadlo[j][1], 0.05);
    }
    EXPECT_TRUE(rec.errors().empty());
}

// A replicate of identical rows stops the bootstrap, without limits, with the
// message of the step that meets it.
TEST(PcaBootstrap, StopsOnDegenerateReplicate) {
    const Rows binary = {{1, 0.5}, {0, 2.0}, {0, 1.0}, {0, 3.5}, {0, 0.2}, {0, 1.1}};
    struct Case {
        const char *name;
        Tpcamatrix matrix;
        std::vector<std::string> messages;
    } cases[] = {{"Correlation", Tpcamatrix::correlation, {"Zero variance in column in bootstrap replicate"}},
                 {"Covariance", Tpcamatrix::covariance, {"Total variance is zero in bootstrap replicate"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tdialogrecorder rec;
        Trunhooks hooks;
        hooks.randomindex = [](int32_t) { return 2; }; // every resampled row is row 3
        const Tpcaresult r = pcacompute(selection(binary), opts(c.matrix, Tpcagroupmode::disregard, 20), hooks);
        EXPECT_EQ(r.status, Tpcastatus::ok);
        EXPECT_FALSE(r.boot.done);
        EXPECT_EQ(rec.errors(), c.messages);
    }
}

// Full-data loadings with all coefficients equal ((1, 1) / sqrt 2: two
// columns of equal variance) are matched like any other: the inner products
// of unit eigenvectors need no spread, so there is nothing to report, and the
// interval of PC1 holds its full-data percentage.
TEST(PcaBootstrap, EqualLoadingsAreMatchedWithoutNotice) {
    Tdialogrecorder rec;
    const Rows x = {{1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 6}, {6, 5}, {7, 8}, {8, 7}, {9, 10}, {10, 9}};
    Trunhooks hooks;
    hooks.randomindex = lcg(5);
    const Tpcaresult r = pcacompute(selection(x), opts(Tpcamatrix::covariance, Tpcagroupmode::disregard, 50), hooks);
    EXPECT_NEAR(std::fabs(r.V[1][1]), std::sqrt(0.5), 1e-12);
    ASSERT_TRUE(r.boot.done);
    EXPECT_LE(r.boot.booteiglo[1], r.percent[1]);
    EXPECT_GE(r.boot.booteighi[1], r.percent[1]);
    EXPECT_GT(r.boot.booteiglo[1], 90.0);
    EXPECT_TRUE(rec.errors().empty());
}

// A size axis (PC1 of 94.8 per cent with loadings 0.69, 0.51, 0.51): matching
// by the correlation of the loadings lost it (interval 0.002 to 98.3 per
// cent). Reference: tests/shared/gen_pca_bootstrap_reference.R, the same
// 200 resamples (lcg(3)) analysed by R's svd() and matched by the inner
// products of the unit eigenvectors.
TEST(PcaBootstrap, SizeAxisKeepsItsInterval) {
    Tdialogrecorder rec;
    const Rows x = {{2.1, 3.4, 1.0}, {3.5, 2.9, 2.2}, {4.0, 5.1, 2.9}, {5.2, 4.4, 3.7},
                    {6.1, 6.8, 4.0}, {7.3, 6.0, 5.5}, {8.0, 8.2, 5.1}, {9.4, 7.7, 6.6}};
    Trunhooks hooks;
    hooks.randomindex = lcg(3);
    const Tpcaresult r = pcacompute(selection(x), opts(Tpcamatrix::covariance, Tpcagroupmode::disregard, 200), hooks);
    ASSERT_TRUE(r.boot.done);
    const double percent[3][2] = {{86.752519626664665, 98.860427837386112},
                                  {0.95966257882565931, 13.197631912861251},
                                  {1.8726172424073336e-30, 0.53753260709550466}};
    const double loading1[3][2] = {{0.59255437263665556, 0.76104577543305452},
                                   {0.35890431734646977, 0.71874612862668663},
                                   {0.36730352239969172, 0.58497110584970791}};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(r.boot.booteiglo[k], percent[k - 1][0], 1e-9) << "component " << k;
        EXPECT_NEAR(r.boot.booteighi[k], percent[k - 1][1], 1e-9) << "component " << k;
    }
    for (int j = 1; j <= 3; ++j) {
        EXPECT_NEAR(r.boot.bootloadlo[j][1], loading1[j - 1][0], 1e-9) << "variable " << j;
        EXPECT_NEAR(r.boot.bootloadhi[j][1], loading1[j - 1][1], 1e-9) << "variable " << j;
    }
    EXPECT_TRUE(rec.errors().empty());
}

// The progress hook is asked by time, not by a count of replicates: with a
// clock that stands still, once at the start; with one that moves a second
// at every reading, at every replicate, with Trunc(100 (b - 1) / B).
TEST(PcaBootstrap, ProgressIsAskedByTimeAndCancels) {
    Tdialogrecorder rec;
    const Tmyarray data = selection(synthetic(15, 4, 2));
    std::vector<int> calls;
    Trunhooks hooks;
    hooks.randomindex = lcg(11);
    hooks.progress = [&](int pct) {
        calls.push_back(pct);
        return true;
    };
    hooks.clock = [] { return 0.0; };
    const Tpcaresult r = pcacompute(data, opts(Tpcamatrix::covariance, Tpcagroupmode::disregard, 300), hooks);
    EXPECT_TRUE(r.boot.done);
    EXPECT_EQ(calls, std::vector<int>{0});
    calls.clear();
    hooks.clock = [now = 0.0]() mutable { return now += 1.0; };
    EXPECT_TRUE(pcacompute(data, opts(Tpcamatrix::covariance, Tpcagroupmode::disregard, 300), hooks).boot.done);
    ASSERT_GE(calls.size(), 300u);
    EXPECT_TRUE(std::ranges::is_sorted(calls));
    EXPECT_EQ(calls.front(), 0);
    EXPECT_EQ(calls.back(), 99);
    hooks.progress = [](int) { return false; };
    const Tpcaresult c = pcacompute(data, opts(Tpcamatrix::covariance, Tpcagroupmode::disregard, 300), hooks);
    EXPECT_EQ(c.status, Tpcastatus::ok);
    EXPECT_FALSE(c.boot.done);
    EXPECT_TRUE(rec.errors().empty());
}

// Storage is N numcomp B loadings plus numcomp B percentages; a run beyond
// 2^27 values is refused before any allocation: 2^27 / (99 * 2001) = 677.
TEST(PcaBootstrap, RefusesRunThatDoesNotFit) {
    Tdialogrecorder rec;
    const TarrayDD from(101, 2001);
    const TarrayDD V(2001, 100);
    int err = 0;
    const Tpcaboot b = pcabootstrap(from, V, 100, 2000, 99, 1000, Tpcabootoptions{}, err);
    EXPECT_FALSE(b.done);
    EXPECT_EQ(rec.errors(), std::vector<std::string>{"Not enough memory for the bootstrap; at most 677 replicates fit"});
}

// A decomposition that cannot converge (a NaN among the values) stops the
// imputation and the bootstrap with the analysis's own message, last and
// once; the imputation fails, the bootstrap gives no limits.
TEST(PcaMessages, FailedDecompositionIsRefused) {
    const auto lastonce = [](const Tdialogrecorder &rec, const std::string &own) {
        ASSERT_FALSE(rec.errors().empty());
        EXPECT_EQ(rec.errors().back(), own);
        EXPECT_EQ(std::ranges::count(rec.errors(), own), 1);
    };
    {
        SCOPED_TRACE("imputation");
        Tdialogrecorder rec;
        Tmyarray a = selection({{1, 2, 3}, {NA, 3, 1}, {4, 1, 2}, {5, 6, 1}, {2, 7, 3}});
        a.arr[3][3] = std::nan("");
        int nmiss = 0, err = 0;
        const Timputeoutcome o = iterate_missing(a.arr, 5, 3, Tpcamatrix::covariance, nmiss, err);
        EXPECT_EQ(o.status, Tpcastatus::failed);
        EXPECT_EQ(err, PCA_FAILED);
        lastonce(rec, "The singular value decomposition did not converge");
    }
    {
        SCOPED_TRACE("bootstrap");
        Tdialogrecorder rec;
        const Tmyarray a = selection(X1);
        const Tpcaresult r = pcacompute(a, opts(Tpcamatrix::covariance));
        ASSERT_EQ(r.status, Tpcastatus::ok);
        TarrayDD from = a.arr;
        for (int i = 1; i <= a.numrows; ++i)
            from[i][1] = std::nan("");
        int err = 0;
        const Tpcaboot b = pcabootstrap(from, r.V, a.numrows, a.numcolumns, r.numcomp, 10, Tpcabootoptions{}, err);
        EXPECT_FALSE(b.done);
        lastonce(rec, "The singular value decomposition did not converge in bootstrap replicate");
    }
}

// corrvec against R 4.x: cor(c(0.1, 0.5, -0.3, 0.9), c(1, 2, 2.5, 0.7))
TEST(PcaBootstrap, Corrvec) {
    TarrayDD u(5, 3), v(5, 2);
    const double a[] = {0.1, 0.5, -0.3, 0.9}, b[] = {1, 2, 2.5, 0.7};
    for (int i = 1; i <= 4; ++i) {
        u[i][2] = a[i - 1];
        v[i][1] = b[i - 1];
        u[i][1] = 3.0;
    }
    bool zero = false;
    EXPECT_NEAR(corrvec(u, v, 4, 2, 1, zero), -0.67413655433948505, 1e-14);
    EXPECT_FALSE(zero);
    EXPECT_EQ(corrvec(u, v, 4, 1, 1, zero), 0.0);
    EXPECT_TRUE(zero);
}

// The decomposition of a wide table hears the window's hooks: it asks them
// by time as it goes (0 per cent: the bootstrap's would follow), and told
// to stop at its k-th question, the first or the last, it ends the run as
// cancelled, without a message or results, asking no more.
TEST(PcaDecomposition, StopsWhenTheHooksSaySo) {
    Tdialogrecorder rec;
    const Tmyarray data = selection(synthetic(10, 20, 4));
    Tstopat never;
    const Tpcaresult r = pcacompute(data, opts(Tpcamatrix::covariance), never.hooks);
    ASSERT_EQ(r.status, Tpcastatus::ok);
    ASSERT_GE(never.asked(), 2);
    EXPECT_TRUE(std::ranges::all_of(never.percents, [](int p) { return p == 0; }));
    for (int k : {1, never.asked()}) {
        SCOPED_TRACE(k);
        Tstopat stop(k);
        const Tpcaresult s = pcacompute(data, opts(Tpcamatrix::covariance), stop.hooks);
        EXPECT_EQ(s.status, Tpcastatus::cancelled);
        EXPECT_EQ(s.err, PCA_OK);
        EXPECT_EQ(s.numcomp, 0);
        EXPECT_EQ(stop.asked(), k);
    }
    EXPECT_TRUE(rec.errors().empty());
}

} // namespace
